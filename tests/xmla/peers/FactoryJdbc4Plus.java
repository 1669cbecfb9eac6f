package org.olap4j.driver.xmla;

import java.sql.SQLException;
import java.util.List;
import java.util.Properties;

import org.olap4j.OlapException;
import org.olap4j.driver.xmla.proxy.XmlaOlap4jProxy;

/**
 * Debian's olap4j-xmla ships the JDBC 4.1 factory but not the base classes it extends, so the
 * driver cannot load. These bases only pass their constructors on: the JDBC 4 methods they
 * would add are never called by the interoperability tests.
 */
final class FactoryJdbc4Plus {
    private FactoryJdbc4Plus() {
    }

    abstract static class AbstractEmptyResultSet extends EmptyResultSet {
        AbstractEmptyResultSet(XmlaOlap4jConnection connection, List<String> headers,
                List<List<Object>> rows) {
            super(connection, headers, rows);
        }
    }

    abstract static class AbstractConnection extends XmlaOlap4jConnection {
        AbstractConnection(Factory factory, XmlaOlap4jDriver driver, XmlaOlap4jProxy proxy,
                String url, Properties info) throws SQLException {
            super(factory, driver, proxy, url, info);
        }
    }

    abstract static class AbstractCellSet extends XmlaOlap4jCellSet {
        AbstractCellSet(XmlaOlap4jStatement statement) throws OlapException {
            super(statement);
        }
    }

    abstract static class AbstractPreparedStatement extends XmlaOlap4jPreparedStatement {
        AbstractPreparedStatement(XmlaOlap4jConnection connection, String mdx)
                throws OlapException {
            super(connection, mdx);
        }
    }

    abstract static class AbstractDatabaseMetaData extends XmlaOlap4jDatabaseMetaData {
        AbstractDatabaseMetaData(XmlaOlap4jConnection connection) {
            super(connection);
        }
    }
}
