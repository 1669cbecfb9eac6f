/*
 * Builds a seeded sample sales database in SQLite. It writes a calendar, stores, product classes
 * and products, customers, promotions and suppliers as dimension tables, then a chosen number of
 * sales_fact rows that point into them. WriteSampleStarSchema opens the file, creates the tables
 * in one transaction and hands the rows to StarWriter, whose Write fills the dimensions first.
 * Each dimension writer leaves in-memory lists (fact days, weighted stores, products with a
 * popularity order, customers per state, the promotion count) that WriteFacts then draws from. All
 * randomness comes from one SampleRandom in a fixed order of calls, so the same seed and row count
 * give the same data.
 */
#include "sample/sample_star_schema.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "sample/sample_catalog.h"
#include "sample/sample_random.h"
#include "engine/storage/sqlite_database.h"

namespace engine {

namespace {

namespace catalog = sample_catalog;

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed with Monday as 0, matching iso_encoding() minus one in WriteTime; indices 5 and 6 are
// the weekend.
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// sales_fact has six key columns, one each into time_by_day, store, product, customer, promotion
// and supplier, plus the measures unit_sales, store_sales and store_cost; product_class is reached
// through product.product_class_id.
constexpr const char* kTables = R"sql(
CREATE TABLE time_by_day (time_id INTEGER PRIMARY KEY, the_date TEXT, day_caption TEXT,
  the_year INTEGER, quarter TEXT, month_of_year INTEGER, month_name TEXT, day_of_month INTEGER,
  week_of_year INTEGER, week_name TEXT, day_of_week TEXT);
CREATE TABLE store (store_id INTEGER PRIMARY KEY, store_name TEXT, store_type TEXT,
  store_city TEXT, store_state TEXT, store_country TEXT, store_sqft INTEGER);
CREATE TABLE product_class (product_class_id INTEGER PRIMARY KEY, product_subcategory TEXT,
  product_category TEXT, product_department TEXT, product_family TEXT);
CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_class_id INTEGER,
  brand_name TEXT, product_name TEXT, srp REAL);
CREATE TABLE customer (customer_id INTEGER PRIMARY KEY, full_name TEXT, city TEXT,
  state_province TEXT, country TEXT, gender TEXT, marital_status TEXT);
CREATE TABLE promotion (promotion_id INTEGER PRIMARY KEY, promotion_name TEXT, media_type TEXT);
CREATE TABLE supplier (supplier_id INTEGER PRIMARY KEY, supplier_name TEXT);
CREATE TABLE sales_fact (time_id INTEGER, store_id INTEGER, product_id INTEGER,
  customer_id INTEGER, promotion_id INTEGER, supplier_id INTEGER, unit_sales INTEGER,
  store_sales REAL, store_cost REAL);
)sql";

// Customer ids run from 1 to kCustomers, and WriteFacts also draws from that whole range for sales
// to customers outside the store's state.
constexpr int kCustomers = 12000;
// Supplier ids run from 1 to kSuppliers; each product's supplier is derived from its id modulo
// this count.
constexpr int kSuppliers = 640;

// A store as WriteFacts needs it: state indexes catalog::States(), and weight (1 to 3) is its
// share in the weighted store draw.
struct Store {
  int id;
  size_t state;
  int weight;
};

// price_cents is the product's retail price in cents and the unit price of every sale of it;
// supplier is a supplier id.
struct Product {
  int id;
  int price_cents;
  int supplier;
};

// Writes every table's rows through one database and one random stream, keeping in its members
// what the later writers need.
class StarWriter {
 public:
  StarWriter(SqliteDatabase& db, uint64_t seed, const BuildProgressSink& progress)
      : db_(db), random_(seed), progress_(progress) {}

  // The order matters: WriteFacts reads fact_days_, stores_, products_, popularity_,
  // customers_of_state_ and promotion_count_, which the earlier writers fill, and reordering would
  // also change which random draws each table gets.
  void Write(uint64_t rows) {
    WriteTime();
    WriteStores();
    WriteProducts();
    WriteCustomers();
    WritePromotions();
    WriteSuppliers();
    WriteFacts(rows);
  }

 private:
  void WriteTime() {
    using namespace std::chrono;
    SqliteStatement insert = db_.Prepare(
        "INSERT INTO time_by_day VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    int id = 1;
    for (int y = kSampleFirstYear; y < kSampleFirstYear + kSampleYears; ++y) {
      const sys_days first{year{y} / January / 1};
      const sys_days last{year{y} / December / 31};
      // Weeks start on Monday; week 1 is the one that holds 1 January.
      const int first_weekday = static_cast<int>(weekday(first).iso_encoding()) - 1;
      // day and id advance together, so time_id is the day's position in the whole calendar,
      // counting from 1 without gaps across years.
      for (sys_days day = first; day <= last; day += days{1}, ++id) {
        const year_month_day date(day);
        const int month = static_cast<int>(static_cast<unsigned>(date.month()));
        const int dom = static_cast<int>(static_cast<unsigned>(date.day()));
        const int week_day = static_cast<int>(weekday(day).iso_encoding()) - 1;
        // Weeks are counted from the Monday on or before 1 January: when that day is a Sunday,
        // first_weekday is 6, so it gives (0 + 6) / 7 + 1 = 1 and the Monday after gives (1 + 6) /
        // 7 + 1 = 2.
        const int week = (static_cast<int>((day - first).count()) + first_weekday) / 7 + 1;
        char iso[16];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, month, dom);
        const std::string caption = std::string(kWeekdays[week_day]) + " " + std::to_string(dom) +
                                    " " + kShortMonths[month - 1] + " " + std::to_string(y);
        // The quarter is (month - 1) / 3 + 1, so month 5 gives Q2; week_name is W followed by the
        // week number.
        insert.Bind(1, int64_t{id})
            .Bind(2, std::string_view(iso))
            .Bind(3, caption)
            .Bind(4, int64_t{y})
            .Bind(5, "Q" + std::to_string((month - 1) / 3 + 1))
            .Bind(6, int64_t{month})
            .Bind(7, std::string_view(kMonths[month - 1]))
            .Bind(8, int64_t{dom})
            .Bind(9, int64_t{week})
            .Bind(10, "W" + std::to_string(week))
            .Bind(11, std::string_view(kWeekdays[week_day]))
            .Run();
        // Days of the last sample year get no fact day, so no sale falls in that year. Other days
        // carry weight 13 on weekends and 10 on weekdays for the rejection draw in WriteFacts.
        if (y < kSampleFirstYear + kSampleYears - 1)
          fact_days_.push_back({id, week_day >= 5 ? 13 : 10});
      }
    }
  }

  // At most three cities per state get stores, two in the first city and one in each other, so a
  // state with three or more cities has four stores.
  void WriteStores() {
    static const char* const kTypes[] = {"Supermarket", "Gourmet Supermarket", "Deluxe Supermarket",
                                         "Mid-Size Grocery", "Small Grocery"};
    SqliteStatement insert = db_.Prepare("INSERT INTO store VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const auto& states = catalog::States();
    const auto& quarters = catalog::StoreQuarters();
    int id = 1;
    for (size_t s = 0; s < states.size(); ++s) {
      const auto& cities = states[s].cities;
      for (size_t c = 0; c < std::min<size_t>(3, cities.size()); ++c) {
        // The first city of a state, its largest, has two stores.
        const int count = c == 0 ? 2 : 1;
        for (int k = 0; k < count; ++k, ++id) {
          // The quarter rotates with the state, city and store indices, so the two stores of a
          // first city take neighbouring quarters.
          const std::string name =
              cities[c] + " " + quarters[(s + c + static_cast<size_t>(k)) % quarters.size()];
          const int type = static_cast<int>(random_.Below(5));
          insert.Bind(1, int64_t{id})
              .Bind(2, name)
              .Bind(3, std::string_view(kTypes[type]))
              .Bind(4, cities[c])
              .Bind(5, states[s].state)
              .Bind(6, states[s].country)
              .Bind(7, int64_t{15000 + static_cast<int>(random_.Below(25000))})
              .Run();
          // Weight 3 - type / 2 gives 3 for types 0 and 1, 2 for types 2 and 3, and 1 for type 4,
          // so the first store types are drawn most often for sales.
          stores_.push_back({id, s, 3 - type / 2});
          store_weight_total_ += stores_.back().weight;
        }
      }
    }
  }

  // One product_class per catalog subcategory (class_id is its index plus one), and under it one
  // product for each of three brands, each item and each size.
  void WriteProducts() {
    SqliteStatement class_insert =
        db_.Prepare("INSERT INTO product_class VALUES (?1, ?2, ?3, ?4, ?5)");
    SqliteStatement product_insert = db_.Prepare("INSERT INTO product VALUES (?1, ?2, ?3, ?4, ?5)");
    const auto& brands = catalog::Brands();
    // Price multipliers by size position; a fifth or later size reuses them through z % 4.
    const double size_factors[] = {1.0, 1.8, 3.2, 5.5};
    int id = 1;
    for (size_t c = 0; c < catalog::Subcategories().size(); ++c) {
      const auto& sub = catalog::Subcategories()[c];
      const auto class_id = static_cast<int64_t>(c + 1);
      class_insert.Bind(1, class_id)
          .Bind(2, sub.subcategory)
          .Bind(3, sub.category)
          .Bind(4, sub.department)
          .Bind(5, sub.family)
          .Run();
      // Draws until three distinct brands are held, so the catalog must hold at least three. The
      // set yields them in ascending index order.
      std::set<size_t> chosen;
      while (chosen.size() < 3)
        chosen.insert(random_.Below(static_cast<uint32_t>(brands.size())));
      for (size_t b : chosen)
        for (const auto& item : sub.items)
          for (size_t z = 0; z < sub.sizes.size(); ++z, ++id) {
            const double variation = 0.85 + 0.3 * random_.Unit();
            // Example: base 200 cents, second size, variation 1.0 gives 200 * 1.8 * 1.0 = 360
            // cents, an srp of 3.60; no price drops below 49 cents.
            const int price =
                std::max(49, static_cast<int>(std::lround(sub.base_price_cents *
                                                          size_factors[z % 4] * variation)));
            product_insert.Bind(1, int64_t{id})
                .Bind(2, class_id)
                .Bind(3, brands[b])
                .Bind(4, brands[b] + " " + item + " " + sub.sizes[z])
                .Bind(5, price / 100.0)
                .Run();
            // 1 + (id * 37) % kSuppliers stays within 1 to kSuppliers; product 1 gets supplier 38.
            products_.push_back({id, price, 1 + static_cast<int>((id * 37) % kSuppliers)});
          }
    }
    // Popularity: a shuffled order, drawn with a skew towards its front.
    popularity_.resize(products_.size());
    // popularity_ starts as the indices 0 to n-1 of products_ and is then shuffled from the back,
    // each position i - 1 swapping with a drawn position below i.
    std::iota(popularity_.begin(), popularity_.end(), 0);
    for (size_t i = popularity_.size(); i > 1; --i)
      std::swap(popularity_[i - 1], popularity_[random_.Below(static_cast<uint32_t>(i))]);
  }

  // Customers are spread evenly over all catalog cities rather than states, so a state with more
  // cities gets more customers.
  void WriteCustomers() {
    SqliteStatement insert =
        db_.Prepare("INSERT INTO customer VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const auto& states = catalog::States();
    const auto& female = catalog::FemaleFirstNames();
    const auto& male = catalog::MaleFirstNames();
    const auto& last = catalog::LastNames();
    std::vector<std::pair<size_t, size_t>> cities;  // (state, city)
    for (size_t s = 0; s < states.size(); ++s)
      for (size_t c = 0; c < states[s].cities.size(); ++c)
        cities.emplace_back(s, c);
    customers_of_state_.resize(states.size());
    std::set<std::string> taken;  // "city|name"
    for (int id = 1; id <= kCustomers; ++id) {
      const auto [s, c] = cities[random_.Below(static_cast<uint32_t>(cities.size()))];
      const bool is_female = random_.Below(2) == 0;
      const auto& firsts = is_female ? female : male;
      const std::string first = firsts[random_.Below(static_cast<uint32_t>(firsts.size()))];
      const std::string surname = last[random_.Below(static_cast<uint32_t>(last.size()))];
      const std::string& city = states[s].cities[c];
      std::string name = first + " " + surname;
      // Names stay unique within a city. On a clash, n 0 to 25 tries the middle initials A. to Z.;
      // from n = 26 the suffix is n - 24, starting at 2, as if the bare name were 1.
      for (int n = 0; !taken.insert(city + "|" + name).second; ++n)
        name = n < 26 ? first + " " + static_cast<char>('A' + n) + ". " + surname
                      : first + " " + surname + " " + std::to_string(n - 24);
      insert.Bind(1, int64_t{id})
          .Bind(2, name)
          .Bind(3, city)
          .Bind(4, states[s].state)
          .Bind(5, states[s].country)
          .Bind(6, std::string_view(is_female ? "Female" : "Male"))
          .Bind(7, std::string_view(random_.Below(100) < 55 ? "Married" : "Single"))
          .Run();
      // Customer ids grouped by home state, for the local-customer draw in WriteFacts.
      customers_of_state_[s].push_back(id);
    }
  }

  void WritePromotions() {
    SqliteStatement insert = db_.Prepare("INSERT INTO promotion VALUES (?1, ?2, ?3)");
    const auto& media = catalog::MediaTypes();
    const auto& names = catalog::PromotionNames();
    // Promotion 0 is the no-promotion row and takes media[0]. The catalog names follow twice, the
    // second round with an II suffix, as ids 1 to twice the name count.
    insert.Bind(1, int64_t{0}).Bind(2, std::string_view("No Promotion")).Bind(3, media[0]).Run();
    for (size_t i = 0; i < names.size() * 2; ++i) {
      const std::string name = names[i % names.size()] + (i >= names.size() ? " II" : "");
      // Promoted rows cycle through media[1] onward and never take media[0], so at least two media
      // types are needed.
      insert.Bind(1, static_cast<int64_t>(i + 1))
          .Bind(2, name)
          .Bind(3, media[1 + i % (media.size() - 1)])
          .Run();
    }
    promotion_count_ = static_cast<int>(names.size() * 2);
  }

  void WriteSuppliers() {
    SqliteStatement insert = db_.Prepare("INSERT INTO supplier VALUES (?1, ?2)");
    const auto& words = catalog::SupplierWords();
    const auto& trades = catalog::SupplierTrades();
    const auto& forms = catalog::SupplierForms();
    // Every combination once, in an order that mixes the words.
    for (int id = 1; id <= kSuppliers; ++id) {
      // Stepping n by 7 per id picks word n % W, trade (n / W) % T and form (n / (W * T)) % F,
      // where W, T and F are the list sizes; id 2 gives n = 7.
      const size_t n = static_cast<size_t>(id - 1) * 7;
      const std::string name = words[n % words.size()] + " " +
                               trades[(n / words.size()) % trades.size()] + " " +
                               forms[(n / (words.size() * trades.size())) % forms.size()];
      insert.Bind(1, int64_t{id}).Bind(2, name).Run();
    }
  }

  void WriteFacts(uint64_t rows) {
    SqliteStatement insert =
        db_.Prepare("INSERT INTO sales_fact VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // Chances in percent for 1 to 6 units; they sum to 100, matching the draw below 100.
    static const int kUnitWeights[] = {30, 28, 18, 12, 8, 4};
    const auto product_count = static_cast<double>(products_.size());
    BuildProgress progress{"Writing the sample's facts", 0, rows};
    for (uint64_t r = 0; r < rows; ++r) {
      // Reports every kProgressStep rows, skipping row 0; the report after the loop covers the
      // total.
      if (progress_ && r % kProgressStep == 0 && r > 0) {
        progress.done = r;
        progress_(progress);
      }
      // A day, weekends selling more: draw days evenly and keep each by its weight.
      const auto day_count = static_cast<uint32_t>(fact_days_.size());
      // A drawn day is kept when a draw below 13 falls under its weight. Weekend days (13) are
      // kept on the first draw and weekdays about 10 times in 13, so weekends sell more per day.
      const std::pair<int, int>* day = &fact_days_[random_.Below(day_count)];
      while (random_.Below(13) >= static_cast<uint32_t>(day->second))
        day = &fact_days_[random_.Below(day_count)];
      // Walks the weights down from a draw below their total. With weights 3, 3, 2 and a pick of
      // 4, the first store is passed (4 - 3 = 1) and the second is taken.
      int pick = static_cast<int>(random_.Below(static_cast<uint32_t>(store_weight_total_)));
      const Store* store = &stores_.front();
      for (const Store& s : stores_) {
        if (pick < s.weight) {
          store = &s;
          break;
        }
        pick -= s.weight;
      }
      const auto& locals = customers_of_state_[store->state];
      // Nine sales in ten go to a customer from the store's state when it has any; the rest go to
      // any customer id.
      const int customer = random_.Below(10) < 9 && !locals.empty()
                               ? locals[random_.Below(static_cast<uint32_t>(locals.size()))]
                               : 1 + static_cast<int>(random_.Below(kCustomers));
      // Raising the draw to 1.6 shrinks it, so the front of popularity_ comes up most: 0.5 becomes
      // about 0.33, a third of the way in.
      const Product& product = products_[popularity_[static_cast<size_t>(
          product_count * std::pow(random_.Unit(), 1.6))]];
      // Seven sales in ten carry promotion 0; the rest pick one of the ids 1 to promotion_count_.
      const int promotion =
          random_.Below(10) < 7
              ? 0
              : 1 + static_cast<int>(random_.Below(static_cast<uint32_t>(promotion_count_)));
      int units = 1;
      // With u = 65 the walk passes 30 and 28, leaving 7, and stops under 18, giving 3 units.
      for (int u = static_cast<int>(random_.Below(100)), i = 0; i < 6; ++i) {
        if (u < kUnitWeights[i]) {
          units = i + 1;
          break;
        }
        u -= kUnitWeights[i];
      }
      const int64_t sales_cents = int64_t{units} * product.price_cents;
      // Amounts stay in integer cents until binding. Cost is 38 plus a draw below 23 percent of
      // sales, rounded down by the integer division.
      const int64_t cost_cents = sales_cents * (38 + static_cast<int64_t>(random_.Below(23))) / 100;
      insert.Bind(1, int64_t{day->first})
          .Bind(2, int64_t{store->id})
          .Bind(3, int64_t{product.id})
          .Bind(4, int64_t{customer})
          .Bind(5, int64_t{promotion})
          .Bind(6, int64_t{product.supplier})
          .Bind(7, int64_t{units})
          .Bind(8, static_cast<double>(sales_cents) / 100.0)
          .Bind(9, static_cast<double>(cost_cents) / 100.0)
          .Run();
    }
    // The final report lets the sink see the total even when rows is zero or not a multiple of
    // kProgressStep.
    if (progress_) {
      progress.done = rows;
      progress_(progress);
    }
  }

  SqliteDatabase& db_;
  SampleRandom random_;
  // Held by reference, so the sink passed in must outlive the writer.
  const BuildProgressSink& progress_;
  std::vector<std::pair<int, int>> fact_days_;  // (time_id, weight)
  std::vector<Store> stores_;
  int store_weight_total_ = 0;
  std::vector<Product> products_;
  // A permutation of indices into products_; its front holds the products sold most often.
  std::vector<size_t> popularity_;
  // Indexed like catalog::States(); each entry lists the ids of customers living in that state.
  std::vector<std::vector<int>> customers_of_state_;
  int promotion_count_ = 0;
};

}  // namespace

void WriteSampleStarSchema(const std::string& path, uint64_t rows, uint64_t seed,
                           const BuildProgressSink& progress) {
  SqliteDatabase db = SqliteDatabase::OpenForWriting(path);
  // page_size is set before any table exists, because SQLite applies it only to a database with no
  // content yet. With journaling and syncing off, the bulk insert runs faster.
  db.Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA page_size = 65536;");
  db.Execute("BEGIN");
  db.Execute(kTables);
  // Every row is written inside the one transaction begun above, and COMMIT follows only after the
  // last fact.
  StarWriter(db, seed, progress).Write(rows);
  db.Execute("COMMIT");
}

}  // namespace engine
