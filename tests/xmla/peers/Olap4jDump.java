import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.sql.Connection;
import java.sql.DriverManager;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

import org.olap4j.Cell;
import org.olap4j.CellSet;
import org.olap4j.CellSetAxis;
import org.olap4j.OlapConnection;
import org.olap4j.OlapStatement;
import org.olap4j.Position;
import org.olap4j.metadata.Catalog;
import org.olap4j.metadata.Cube;
import org.olap4j.metadata.Dimension;
import org.olap4j.metadata.Hierarchy;
import org.olap4j.metadata.Level;
import org.olap4j.metadata.Measure;
import org.olap4j.metadata.Member;
import org.olap4j.metadata.Schema;

/**
 * Reads everything an olap4j client reads from an XMLA server (catalogs, cubes, dimensions,
 * hierarchies, levels, measures, members of levels and of members) and runs the statements of
 * a file, printing it all in the form the engine side of the test prints the same cube in.
 *
 * Usage: Olap4jDump SERVER_URL STATEMENTS_FILE
 */
public final class Olap4jDump {
    /** Levels with at most this many members have them listed, with their children. */
    private static final int LISTED_LEVEL_SIZE = 20;

    private Olap4jDump() {
    }

    public static void main(String[] args) throws Exception {
        Class.forName("org.olap4j.driver.xmla.XmlaOlap4jDriver");
        PrintStream out = new PrintStream(System.out, true, "UTF-8");
        try (Connection jdbc = DriverManager.getConnection("jdbc:xmla:Server=" + args[0])) {
            OlapConnection connection = jdbc.unwrap(OlapConnection.class);
            for (Catalog catalog : connection.getOlapCatalogs()) {
                out.println("catalog " + catalog.getName());
                for (Schema schema : catalog.getSchemas()) {
                    for (Cube cube : schema.getCubes()) {
                        dumpCube(cube, out);
                    }
                }
            }
            List<String> statements =
                Files.readAllLines(Paths.get(args[1]), StandardCharsets.UTF_8);
            for (String statement : statements) {
                if (statement.trim().isEmpty() || statement.startsWith("#")) {
                    continue;
                }
                out.println("statement " + statement);
                try (OlapStatement olap = connection.createStatement()) {
                    dumpCellSet(olap.executeOlapQuery(statement), out);
                }
            }
        }
    }

    private static void dumpCube(Cube cube, PrintStream out) throws Exception {
        out.println("cube " + cube.getName());
        for (Dimension dimension : cube.getDimensions()) {
            out.println("dimension " + dimension.getUniqueName() + " type="
                + dimension.getDimensionType().xmlaOrdinal());
            for (Hierarchy hierarchy : dimension.getHierarchies()) {
                out.println("hierarchy " + hierarchy.getUniqueName() + " all="
                    + hierarchy.hasAll() + " default="
                    + hierarchy.getDefaultMember().getUniqueName());
                for (Level level : hierarchy.getLevels()) {
                    out.println("level " + level.getUniqueName() + " depth=" + level.getDepth()
                        + " type=" + level.getLevelType().xmlaOrdinal() + " cardinality="
                        + level.getCardinality());
                    if (level.getCardinality() > LISTED_LEVEL_SIZE
                        || dimension.getDimensionType() == Dimension.Type.MEASURE)
                    {
                        continue;
                    }
                    List<Member> members = level.getMembers();
                    out.println("members " + level.getUniqueName() + ": " + names(members));
                    if (level.getDepth() > 1) {
                        continue;
                    }
                    for (Member member : members) {
                        out.println("children " + member.getUniqueName() + ": "
                            + names(member.getChildMembers()));
                    }
                }
            }
        }
        for (Measure measure : cube.getMeasures()) {
            // olap4j knows no code for some aggregators, distinct count among them.
            Measure.Aggregator aggregator = measure.getAggregator();
            out.println("measure " + measure.getUniqueName() + " caption=" + measure.getCaption()
                + " aggregator=" + (aggregator == null ? "unknown" : aggregator.xmlaOrdinal())
                + " calculated=" + measure.isCalculated());
        }
    }

    private static String names(List<? extends Member> members) {
        List<String> names = new ArrayList<String>();
        for (Member member : members) {
            names.add(member.getUniqueName());
        }
        return String.join(" | ", names);
    }

    private static void dumpCellSet(CellSet cellSet, PrintStream out) {
        int cellCount = 1;
        for (CellSetAxis axis : cellSet.getAxes()) {
            out.println("axis " + axis.getAxisOrdinal().axisOrdinal() + ": " + tuples(axis));
            cellCount *= axis.getPositionCount();
        }
        CellSetAxis filter = cellSet.getFilterAxis();
        if (filter != null && filter.getPositionCount() > 0) {
            out.println("slicer: " + tuples(filter));
        }
        for (int ordinal = 0; ordinal < cellCount; ++ordinal) {
            Cell cell = cellSet.getCell(ordinal);
            if (cell.isNull() && cell.getFormattedValue().isEmpty()) {
                continue;
            }
            out.println("cell " + ordinal + " " + value(cell.getValue()) + " | "
                + cell.getFormattedValue());
        }
    }

    private static String tuples(CellSetAxis axis) {
        List<String> tuples = new ArrayList<String>();
        for (Position position : axis.getPositions()) {
            tuples.add(names(position.getMembers()));
        }
        return String.join(" ; ", tuples);
    }

    private static String value(Object value) {
        if (value instanceof Number) {
            return String.format(Locale.ROOT, "%.4f", ((Number) value).doubleValue());
        }
        return String.valueOf(value);
    }
}
