package com.vantri.game.net;

import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpHeaders;
import java.net.http.HttpRequest;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Executor;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.BiConsumer;

/**
 * The desktop host's one HTTP transport, over the JDK's java.net.http, shared by its network
 * modules (requests and WebSocket, and later download and upload).
 *
 * <pre>
 *   HttpRequest.Builder b = HttpTransport.newRequest(url);      // IllegalArgumentException for a bad URL
 *   HttpTransport.applyHeaders(b, pairs, "http");               // refused headers are dropped, logged
 *   HttpTransport.client().sendAsync(b.GET().build(), HttpResponse.BodyHandlers.ofInputStream());
 *   String[] pairs = HttpTransport.headerPairs(response.headers());
 * </pre>
 *
 * Redirects are followed (never from https to http); certificates are verified against the
 * JVM's trust store (javax.net.ssl.trustStore, which the run command's --trust-store sets);
 * nothing here trusts a certificate of its own accord. The client's work and the time-outs of
 * {@link #timers()} run on daemon threads. Thread-safe.
 */
public final class HttpTransport {
    // The size of the JDK client's buffers: what it reads from a connection at once, and the
    // pieces a file body is sent in. Its default of 16 KiB costs a hand-over between the
    // client's threads for every 16 KiB of a transfer (a 100 MB body ran at a fraction of the
    // loopback's speed). Read once, when the JDK's HTTP classes initialise: set before any
    // client is made (see configureJdk), unless the JVM was given a size.
    private static final String BUFFER_SIZE_PROPERTY = "jdk.httpclient.bufsize";
    private static final int BUFFER_SIZE = 1024 * 1024;

    static {
        configureJdk();
    }

    private static final AtomicBoolean sWarming = new AtomicBoolean();
    private static HttpClient sClient;
    private static HttpClient sClientWithoutRedirects;
    private static Executor sExecutor;
    private static ScheduledExecutorService sTimers;

    private HttpTransport() {}

    private static ThreadFactory daemons(String prefix) {
        AtomicInteger n = new AtomicInteger();
        return r -> {
            Thread t = new Thread(r, prefix + "-" + n.incrementAndGet());
            t.setDaemon(true);
            return t;
        };
    }

    /**
     * Makes this host's settings of the JDK client, which must come before the JVM's first
     * client: this class makes them as it loads, and a module that makes a client of its own
     * calls this first.
     */
    public static void configureJdk() {
        if (System.getProperty(BUFFER_SIZE_PROPERTY) == null) {
            System.setProperty(BUFFER_SIZE_PROPERTY, Integer.toString(BUFFER_SIZE));
        }
    }

    /**
     * Makes the shared client on a daemon thread, unless it is made: its first making (the
     * JDK's TLS set-up included) takes a noticeable time, which a module that will transfer
     * soon need not spend inside its first transfer.
     */
    public static void warmUp() {
        if (!sWarming.compareAndSet(false, true)) {
            return;  // made, or being made: a transfer that starts now waits for that making
        }
        Thread t = new Thread(() -> {
            client();
            clientWithoutRedirects();
        }, "vantri-http-warm-up");
        t.setDaemon(true);
        t.start();
    }

    /** The shared client, made on first use. */
    public static synchronized HttpClient client() {
        if (sClient == null) {
            sWarming.set(true);
            sClient = HttpClient.newBuilder()
                    .followRedirects(HttpClient.Redirect.NORMAL)
                    .executor(executor())
                    .build();
        }
        return sClient;
    }

    /**
     * The shared client's twin that follows no redirect, for a module that follows them itself
     * (to know the URL of a response as soon as its head arrives): the same threads, its own
     * connections. Made on first use.
     */
    public static synchronized HttpClient clientWithoutRedirects() {
        if (sClientWithoutRedirects == null) {
            sClientWithoutRedirects = HttpClient.newBuilder()
                    .followRedirects(HttpClient.Redirect.NEVER)
                    .executor(executor())
                    .build();
        }
        return sClientWithoutRedirects;
    }

    /** The daemon threads that run the work of the shared client and of clients made beside it. */
    public static synchronized Executor executor() {
        if (sExecutor == null) {
            sExecutor = Executors.newCachedThreadPool(daemons("vantri-http-io"));
        }
        return sExecutor;
    }

    /** One thread that runs the transfers' time-outs. */
    public static synchronized ScheduledExecutorService timers() {
        if (sTimers == null) {
            ScheduledThreadPoolExecutor timers = new ScheduledThreadPoolExecutor(1, daemons("vantri-http-timer"));
            timers.setRemoveOnCancelPolicy(true);  // a transfer's time-out goes when the transfer ends
            sTimers = timers;
        }
        return sTimers;
    }

    /**
     * A request builder for an http or https URL. Plain http goes as HTTP/1.1 (no upgrade
     * attempt); https lets the server's ALPN choose.
     */
    public static HttpRequest.Builder newRequest(String url) {
        return newRequest(URI.create(url));
    }

    /** The same for a URI. */
    public static HttpRequest.Builder newRequest(URI uri) {
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase();
        if (!scheme.equals("http") && !scheme.equals("https")) {
            throw new IllegalArgumentException("unsupported URL scheme: " + uri);
        }
        HttpRequest.Builder b = HttpRequest.newBuilder(uri);
        if (scheme.equals("http")) {
            b.version(HttpClient.Version.HTTP_1_1);
        }
        return b;
    }

    /**
     * Adds the name, value pairs (an unpaired last name is ignored). A header the transport
     * refuses (one it sets itself, such as Host or Content-Length, or a malformed one) is
     * dropped with a log line naming `who`.
     */
    public static void applyHeaders(HttpRequest.Builder b, String[] pairs, String who) {
        applyHeaders(b::header, pairs, who);
    }

    /**
     * As above, to any builder: `add` throws IllegalArgumentException for a header it refuses,
     * which is then dropped with a log line.
     */
    public static void applyHeaders(BiConsumer<String, String> add, String[] pairs, String who) {
        if (pairs == null) {
            return;
        }
        for (int i = 0; i + 1 < pairs.length; i += 2) {
            String name = pairs[i];
            String value = pairs[i + 1];
            if (name == null || value == null) {
                continue;
            }
            try {
                add.accept(name, value);
            } catch (IllegalArgumentException e) {
                log(who, "header '" + printable(name) + "' dropped: " + e.getMessage());
            }
        }
    }

    /** The response headers as name, value pairs, one per name, repeated values joined by ", ". */
    public static String[] headerPairs(HttpHeaders headers) {
        List<String> out = new ArrayList<>();
        for (Map.Entry<String, List<String>> e : headers.map().entrySet()) {
            if (e.getKey().startsWith(":")) {
                continue;  // HTTP/2 pseudo-headers are not headers
            }
            out.add(e.getKey());
            out.add(String.join(", ", e.getValue()));
        }
        return out.toArray(new String[0]);
    }

    /** A description of a failure for the game: never empty. */
    public static String describe(Throwable e) {
        if (e == null) {
            return "request failed";
        }
        String m = e.getMessage();
        return m == null || m.isEmpty() ? e.getClass().getName() : e.getClass().getSimpleName() + ": " + m;
    }

    public static void log(String who, String text) {
        System.err.println("[" + who + "] " + text);
    }

    private static String printable(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) {
            b.append(c < 0x20 || c == 0x7f ? '?' : c);
        }
        return b.toString();
    }
}
