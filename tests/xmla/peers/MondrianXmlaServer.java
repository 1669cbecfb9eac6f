import java.io.File;
import java.net.InetSocketAddress;

import mondrian.xmla.impl.MondrianXmlaServlet;

import org.eclipse.jetty.server.Server;
import org.eclipse.jetty.server.ServerConnector;
import org.eclipse.jetty.servlet.ServletContextHandler;
import org.eclipse.jetty.servlet.ServletHolder;

/**
 * Mondrian's XMLA servlet in an embedded Jetty on 127.0.0.1, on a port the system picks, at
 * the path /xmla. Prints "listening on PORT" once it serves, then runs until its standard
 * input ends: the test holds the other end, so the server never outlives it.
 *
 * Usage: MondrianXmlaServer DATASOURCES_XML
 */
public final class MondrianXmlaServer {
    private MondrianXmlaServer() {
    }

    public static void main(String[] args) throws Exception {
        Server server = new Server(new InetSocketAddress("127.0.0.1", 0));
        ServletContextHandler context = new ServletContextHandler();
        context.setContextPath("/");
        ServletHolder servlet = new ServletHolder(new MondrianXmlaServlet());
        servlet.setInitParameter("DataSourcesConfig", new File(args[0]).toURI().toString());
        servlet.setInitParameter("CharacterEncoding", "UTF-8");
        servlet.setInitOrder(1);
        context.addServlet(servlet, "/xmla");
        server.setHandler(context);
        server.setStopAtShutdown(true);
        server.start();
        int port = ((ServerConnector) server.getConnectors()[0]).getLocalPort();
        System.out.println("listening on " + port);
        System.out.flush();
        while (System.in.read() != -1) {
            // nothing is sent; the end of the input is the signal to stop
        }
        server.stop();
        System.exit(0);
    }
}
