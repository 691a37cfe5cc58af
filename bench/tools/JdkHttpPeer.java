import com.vantri.game.net.HttpTransport;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The HTTP benchmark's JDK peer: the same requests as the game (bench/packages/http), made by
 * the JDK's java.net.http alone, as the host's HTTP module makes them (the host's transport:
 * its client, its threads, its buffer size; asynchronous sends), in a JVM of its own.
 *
 * <pre>
 *   java -cp vantri_host.jar JdkHttpPeer.java PORT SMALL LARGE
 * </pre>
 *
 * Prints "jdk ms1=T ms8=T msLarge=T bytes=N ok=B" (milliseconds measured here, start-up and a
 * first untimed round excluded, as the game does).
 */
public class JdkHttpPeer {
    private static final AtomicBoolean sOk = new AtomicBoolean(true);

    public static void main(String[] args) throws Exception {
        String base = "http://127.0.0.1:" + args[0];
        int small = Integer.parseInt(args[1]);
        long large = Long.parseLong(args[2]);
        HttpClient client = HttpTransport.client();
        String one = base + "/1k";
        many(client, one, small / 2, 8);
        double ms1 = many(client, one, small, 1);
        double ms8 = many(client, one, small, 8);
        long t0 = System.nanoTime();
        HttpResponse<byte[]> r = client.sendAsync(HttpTransport.newRequest(base + "/large").GET().build(),
                HttpResponse.BodyHandlers.ofByteArray()).join();
        double msLarge = (System.nanoTime() - t0) / 1e6;
        int bytes = r.body().length;
        boolean ok = sOk.get() && r.statusCode() == 200 && bytes == large;
        System.out.printf("jdk ms1=%.3f ms8=%.3f msLarge=%.3f bytes=%d ok=%b%n", ms1, ms8, msLarge, bytes, ok);
    }

    /** n GETs of `url` with `inFlight` outstanding at a time, each body as text; the milliseconds. */
    private static double many(HttpClient client, String url, int n, int inFlight) throws InterruptedException {
        CountDownLatch done = new CountDownLatch(n);
        AtomicInteger started = new AtomicInteger();
        long t0 = System.nanoTime();
        Runnable[] next = new Runnable[1];
        next[0] = () -> {
            if (started.getAndIncrement() >= n) {
                return;
            }
            HttpRequest request = HttpTransport.newRequest(url).GET().build();  // a request of its own, as each of the game's
            client.sendAsync(request, HttpResponse.BodyHandlers.ofString()).whenComplete((response, error) -> {
                if (error != null || response.statusCode() != 200 || response.body().length() != 1024) {
                    sOk.set(false);
                }
                done.countDown();
                next[0].run();
            });
        };
        for (int i = 0; i < inFlight; i++) {
            next[0].run();
        }
        done.await();
        return (System.nanoTime() - t0) / 1e6;
    }
}
