package com.vantri.game;

import com.vantri.game.net.HttpTransport;
import java.io.IOException;
import java.io.InputStream;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.util.Arrays;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

/**
 * The host's HTTP module: the library hands it each request of the game (XMLHttpRequest,
 * images) and it reports the request's life back: start, response start (final URL after
 * redirects, status, header pairs), progress while the body streams, then exactly one final
 * report, the content or a failure (kind 1 time-out, 2 aborted, 0 any other).
 *
 * <pre>
 *   ModuleHttpClientJNI http = new ModuleHttpClientJNI(game.handle());
 *   http.create();    // after construct, before the game sends
 *   ...
 *   http.destroy();   // before destruct; transfers still running end as aborted
 * </pre>
 *
 * The transfers run over {@link HttpTransport}: asynchronously, one worker thread each while
 * the body streams; certificates are verified against the JVM's trust store. Headers the
 * transport refuses are dropped with a log line. A time-out of 0 or less means none.
 */
public class ModuleHttpClientJNI {
    static {
        NativeInit();
    }

    private static final String LOG = "http";
    private static final int CHUNK = 64 * 1024;
    // A declared length is trusted this far before the body grows as it arrives.
    private static final long PREALLOCATE_MAX = 128L * 1024 * 1024;

    private final long mGame;
    private final ConcurrentHashMap<Long, Transfer> mTransfers = new ConcurrentHashMap<>();

    public ModuleHttpClientJNI(long gameHandle) {
        mGame = gameHandle;
    }

    public void create() {
        nativeCreate(mGame);
    }

    public void destroy() {
        nativeDestroy(mGame);
        for (Transfer t : mTransfers.values()) {
            t.stop(2, "abort");
        }
    }

    /** Transfers started and not yet finally reported. */
    public int transfersInFlight() {
        return mTransfers.size();
    }

    // Called by the library on the game's script thread.
    void _send(long request, String method, String url, long timeoutMs, String[] headers, byte[] body) {
        Transfer t = new Transfer(request);
        mTransfers.put(request, t);
        HttpTransport.workers().execute(() -> t.run(method, url, timeoutMs, headers, body));
    }

    void _abort(long request) {
        Transfer t = mTransfers.get(request);
        if (t != null) {
            t.stop(2, "abort");
        }
    }

    /** One request. Its reports are serialised, and none follows the final one. */
    private final class Transfer {
        private final long mRequest;
        private boolean mDone;           // guarded by this
        private Future<?> mExchange;     // guarded by this
        private InputStream mBody;       // guarded by this
        private Future<?> mTimer;        // guarded by this

        Transfer(long request) {
            mRequest = request;
        }

        /** Runs a report unless the transfer has ended; false once it has. */
        synchronized boolean report(Runnable r) {
            if (mDone) {
                return false;
            }
            r.run();
            return true;
        }

        /** Ends the transfer with `last`, once: no report runs after it. */
        void finish(Runnable last) {
            Future<?> exchange;
            InputStream body;
            Future<?> timer;
            synchronized (this) {
                if (mDone) {
                    return;
                }
                mDone = true;
                exchange = mExchange;
                body = mBody;
                timer = mTimer;
            }
            mTransfers.remove(mRequest);
            if (timer != null) {
                timer.cancel(false);
            }
            if (exchange != null) {
                exchange.cancel(true);
            }
            if (body != null) {
                try {
                    body.close();
                } catch (IOException ignored) {
                    // the transfer is over either way
                }
            }
            last.run();
        }

        void fail(int code, String message, int kind) {
            finish(() -> nativeOnResponseFailure(mGame, mRequest, code, message, kind));
        }

        void stop(int kind, String message) {
            fail(0, message, kind);
        }

        private synchronized boolean keep(Future<?> exchange, InputStream body) {
            if (exchange != null) {
                mExchange = exchange;
            }
            if (body != null) {
                mBody = body;
            }
            return !mDone;
        }

        void run(String method, String url, long timeoutMs, String[] headers, byte[] body) {
            if (!report(() -> nativeOnRequestStart(mGame, mRequest))) {
                return;
            }
            HttpRequest request;
            try {
                HttpRequest.Builder b = HttpTransport.newRequest(url);
                HttpTransport.applyHeaders(b, headers, LOG);
                HttpRequest.BodyPublisher content = body != null && body.length > 0
                        ? HttpRequest.BodyPublishers.ofByteArray(body)
                        : HttpRequest.BodyPublishers.noBody();
                request = b.method(method, content).build();
            } catch (IllegalArgumentException e) {
                fail(0, HttpTransport.describe(e), 0);
                return;
            }
            if (timeoutMs > 0) {
                Future<?> timer = HttpTransport.timers().schedule(() -> stop(1, "timeout"), timeoutMs,
                        TimeUnit.MILLISECONDS);
                synchronized (this) {
                    mTimer = timer;
                }
            }
            CompletableFuture<HttpResponse<InputStream>> exchange =
                    HttpTransport.client().sendAsync(request, HttpResponse.BodyHandlers.ofInputStream());
            if (!keep(exchange, null)) {
                exchange.cancel(true);
                return;
            }
            HttpResponse<InputStream> response;
            try {
                response = exchange.get();
            } catch (ExecutionException e) {
                Throwable cause = e.getCause();
                fail(0, HttpTransport.describe(cause), cause instanceof HttpTimeoutException ? 1 : 0);
                return;
            } catch (CancellationException | InterruptedException e) {
                fail(0, HttpTransport.describe(e), 0);  // ended already by a stop
                return;
            }
            InputStream in = response.body();
            if (!keep(null, in)) {
                close(in);
                return;
            }
            int status = response.statusCode();
            String finalUrl = response.uri().toString();
            String[] pairs = HttpTransport.headerPairs(response.headers());
            long total = Math.max(0, response.headers().firstValueAsLong("content-length").orElse(0));
            if (!report(() -> nativeOnResponseStart(mGame, mRequest, finalUrl, status, "", pairs))) {
                return;
            }
            byte[] data = new byte[(int) Math.min(total, PREALLOCATE_MAX)];
            int size = 0;
            byte[] chunk = new byte[CHUNK];
            try {
                int n;
                while ((n = in.read(chunk)) != -1) {
                    if (n == 0) {
                        continue;
                    }
                    if ((long) size + n > Integer.MAX_VALUE - 16) {
                        fail(status, "response body too large", 0);
                        return;
                    }
                    if (size + n > data.length) {
                        data = Arrays.copyOf(data, (int) Math.min(Integer.MAX_VALUE - 16,
                                Math.max((long) data.length * 2, (long) size + n)));
                    }
                    System.arraycopy(chunk, 0, data, size, n);
                    size += n;
                    long loaded = size;
                    if (!report(() -> nativeOnResponseProgress(mGame, mRequest, loaded, total))) {
                        return;
                    }
                }
            } catch (IOException e) {
                fail(status, HttpTransport.describe(e), 0);
                return;
            } finally {
                close(in);
            }
            byte[] content = size == data.length ? data : Arrays.copyOf(data, size);
            finish(() -> nativeOnResponseContent(mGame, mRequest, content));
        }
    }

    private static void close(InputStream in) {
        try {
            in.close();
        } catch (IOException ignored) {
            // nothing more to read
        }
    }

    private static native void NativeInit();

    private native void nativeCreate(long handle);

    private native void nativeDestroy(long handle);

    private native void nativeOnRequestStart(long handle, long request);

    private native void nativeOnResponseStart(long handle, long request, String url, int status, String statusText,
            String[] headers);

    private native void nativeOnResponseProgress(long handle, long request, long loaded, long total);

    private native void nativeOnResponseFailure(long handle, long request, int code, String message, int kind);

    private native void nativeOnResponseContent(long handle, long request, byte[] body);
}
