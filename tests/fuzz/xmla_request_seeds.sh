#!/usr/bin/env bash
# Seeds for hexvane_xmla_request_fuzzer: every statement of a seed folder (one per file, as
# hexvane_mdx_seed_corpus writes them) wrapped in an Execute request, in both formats, and a
# few Discover requests.
#   tests/fuzz/xmla_request_seeds.sh STATEMENT_SEEDS OUT
set -euo pipefail
in="$1"
out="$2"
mkdir -p "$out"
escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' "$1"; }
n=0
for file in "$in"/*; do
  n=$((n + 1))
  for format in Multidimensional Tabular; do
    printf '%s' "<Envelope><Body><Execute><Command><Statement>$(escape "$file")</Statement></Command><Properties><PropertyList><Catalog>Sales</Catalog><Format>$format</Format></PropertyList></Properties></Execute></Body></Envelope>" \
      >"$out/execute-$format-$n"
  done
done
for type in DBSCHEMA_CATALOGS MDSCHEMA_CUBES MDSCHEMA_DIMENSIONS MDSCHEMA_HIERARCHIES \
            MDSCHEMA_LEVELS MDSCHEMA_MEMBERS MDSCHEMA_MEASURES; do
  printf '%s' "<Envelope><Body><Discover><RequestType>$type</RequestType><Restrictions><RestrictionList><CATALOG_NAME>Sales</CATALOG_NAME></RestrictionList></Restrictions><Properties/></Discover></Body></Envelope>" \
    >"$out/discover-$type"
done
# A drill-through that the small sample answers with rows, so that the streamed answer is
# there from the start (the statements of the cases name FoodMart's members).
printf '%s' "<Envelope><Body><Execute><Command><Statement>DRILLTHROUGH MAXROWS 5 SELECT {[Store].[USA]} ON 0 FROM [Sales]</Statement></Command><Properties><PropertyList><Catalog>Sales</Catalog><Format>Tabular</Format></PropertyList></Properties></Execute></Body></Envelope>" \
  >"$out/execute-drillthrough-rows"
echo "$(ls "$out" | wc -l) seeds in $out"
