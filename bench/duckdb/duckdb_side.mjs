// The DuckDB side of hexvane-bench-duckdb: loads the sample's star schema into an in-memory
// DuckDB, then answers the bench's statements one line at a time on stdin:
//   node duckdb_side.mjs PARQUET_FOLDER [CSV_FOLDER]
// With CSV_FOLDER the tables are read from its CSV files (as the bench exports them from the
// star schema) and written to PARQUET_FOLDER for the next run; otherwise they are read from
// PARQUET_FOLDER. Protocol, one line each way:
//   -> "READY <tables> <ms>"            once the tables are loaded
//   <- "RUN <sql>"        -> "TIME <ms>"          the statement run and every row read
//   <- "ROWS <sql>"       -> "ROW <tab-separated values>"... then "END"
import { DuckDBInstance } from '@duckdb/node-api';
import { createInterface } from 'node:readline';
import { existsSync, mkdirSync } from 'node:fs';

const kTables = ['time_by_day', 'store', 'product_class', 'product', 'customer', 'sales_fact'];

const [parquet, csv] = process.argv.slice(2);
const instance = await DuckDBInstance.create(':memory:', { threads: '2' });
const connection = await instance.connect();

const loadStart = performance.now();
if (csv) {
  mkdirSync(parquet, { recursive: true });
  for (const table of kTables) {
    await connection.run(
      `CREATE TABLE ${table} AS SELECT * FROM read_csv('${csv}/${table}.csv', header = true)`);
    await connection.run(`COPY ${table} TO '${parquet}/${table}.parquet' (FORMAT parquet)`);
  }
} else {
  for (const table of kTables) {
    if (!existsSync(`${parquet}/${table}.parquet`))
      throw new Error(`${parquet}/${table}.parquet is missing`);
    await connection.run(
      `CREATE TABLE ${table} AS SELECT * FROM read_parquet('${parquet}/${table}.parquet')`);
  }
}
process.stdout.write(`READY ${kTables.length} ${(performance.now() - loadStart).toFixed(0)}\n`);

const text = (value) => (value === null ? '' : String(value));
for await (const line of createInterface({ input: process.stdin })) {
  const space = line.indexOf(' ');
  const command = line.slice(0, space);
  const sql = line.slice(space + 1);
  try {
    await answer(command, sql);
  } catch (error) {
    process.stdout.write(`ERROR ${String(error.message).replace(/\n/g, ' ')}\n`);
  }
}

async function answer(command, sql) {
  if (command === 'RUN') {
    const start = performance.now();
    const reader = await connection.runAndReadAll(sql);
    reader.getRows();
    process.stdout.write(`TIME ${(performance.now() - start).toFixed(3)}\n`);
  } else if (command === 'ROWS') {
    const reader = await connection.runAndReadAll(sql);
    let out = '';
    for (const row of reader.getRows())
      out += `ROW ${row.map(text).join('\t')}\n`;
    process.stdout.write(`${out}END\n`);
  } else {
    process.stdout.write(`ERROR unknown command ${command}\n`);
  }
}
