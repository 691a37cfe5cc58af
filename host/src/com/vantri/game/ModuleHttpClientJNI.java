package com.vantri.game;

import com.vantri.game.net.HttpTransport;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.ByteBuffer;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Flow;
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
 * The transfers run over {@link HttpTransport}, asynchronously on its threads (none is held
 * per transfer); certificates are verified against the JVM's trust store. Headers the
 * transport refuses are dropped with a log line. A time-out, of the whole request, of 0 or
 * less means none.
 */
public class ModuleHttpClientJNI {
    static {
        NativeInit();
    }

    private static final String LOG = "http";
    // The first body buffer when no length is declared.
    private static final int CHUNK = 64 * 1024;
    // A declared length is trusted this far before the body grows as it arrives.
    private static final long PREALLOCATE_MAX = 128L * 1024 * 1024;
    // The largest body a Java array holds.
    private static final int BODY_MAX = Integer.MAX_VALUE - 16;

    private final long mGame;
    private final ConcurrentHashMap<Long, Transfer> mTransfers = new ConcurrentHashMap<>();

    public ModuleHttpClientJNI(long gameHandle) {
        mGame = gameHandle;
    }

    /**
     * The shared client is made by the first request, unless the host warms it up before
     * (HttpTransport.warmUp): not here, where it would compete with the game's start.
     */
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
        t.start(method, url, timeoutMs, headers, body);
    }

    void _abort(long request) {
        Transfer t = mTransfers.get(request);
        if (t != null) {
            t.stop(2, "abort");
        }
    }

    /**
     * One request: the exchange runs asynchronously on the transport's threads and the body
     * arrives as the subscriber below. Its reports are serialised, and none follows the final
     * one. The response start is reported once the response (with its final URL) is known;
     * body bytes that come before it are reported with it.
     */
    private final class Transfer implements HttpResponse.BodySubscriber<Void> {
        private final long mRequest;
        // All below guarded by this.
        private boolean mDone;
        private boolean mStarted;     // the response start was reported
        private boolean mComplete;    // the whole body arrived
        private Future<?> mExchange;
        private Future<?> mTimer;
        private Flow.Subscription mSubscription;
        private byte[] mData = new byte[0];
        private int mSize;
        private long mTotal;
        private int mStatus;

        Transfer(long request) {
            mRequest = request;
        }

        void start(String method, String url, long timeoutMs, String[] headers, byte[] body) {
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
            CompletableFuture<HttpResponse<Void>> exchange;
            try {
                synchronized (this) {
                    if (timeoutMs > 0) {
                        mTimer = HttpTransport.timers().schedule(() -> stop(1, "timeout"), timeoutMs,
                                TimeUnit.MILLISECONDS);
                    }
                    exchange = HttpTransport.client().sendAsync(request, this::accept);
                    mExchange = exchange;
                }
            } catch (RuntimeException e) {
                fail(0, HttpTransport.describe(e), 0);  // never out of _send: the request ends here
                return;
            }
            exchange.whenComplete((response, error) -> {
                if (error != null) {
                    Throwable cause = error instanceof CompletionException && error.getCause() != null
                            ? error.getCause() : error;
                    fail(0, HttpTransport.describe(cause), cause instanceof HttpTimeoutException ? 1 : 0);
                } else {
                    responded(response);
                }
            });
        }

        /** The body handler: this transfer takes the final response's body. */
        private HttpResponse.BodySubscriber<Void> accept(HttpResponse.ResponseInfo info) {
            synchronized (this) {
                mStatus = info.statusCode();
                mTotal = Math.max(0, info.headers().firstValueAsLong("content-length").orElse(0));
                mData = new byte[(int) Math.min(Math.max(mTotal, CHUNK), PREALLOCATE_MAX)];
            }
            return this;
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
            Future<?> timer;
            Flow.Subscription subscription;
            synchronized (this) {
                if (mDone) {
                    return;
                }
                mDone = true;
                // A body the client has ended leaves the exchange over on its side, and its
                // connection may already carry another request: cancelling would close it.
                exchange = mComplete ? null : mExchange;
                timer = mTimer;
                subscription = mComplete ? null : mSubscription;
            }
            mTransfers.remove(mRequest);
            if (timer != null) {
                timer.cancel(false);
            }
            if (subscription != null) {
                subscription.cancel();
            }
            if (exchange != null) {
                exchange.cancel(true);
            }
            last.run();
        }

        void fail(int code, String message, int kind) {
            finish(() -> nativeOnResponseFailure(mGame, mRequest, code, message, kind));
        }

        void stop(int kind, String message) {
            fail(0, message, kind);
        }

        private synchronized void responded(HttpResponse<Void> response) {
            if (mDone) {
                return;
            }
            String url = response.uri().toString();
            String[] pairs = HttpTransport.headerPairs(response.headers());
            nativeOnResponseStart(mGame, mRequest, url, mStatus, "", pairs);
            mStarted = true;
            if (mSize > 0) {
                nativeOnResponseProgress(mGame, mRequest, mSize, mTotal);
            }
            if (mComplete) {
                end();
            }
        }

        // Called with the lock held, once the response started and the body is complete.
        private void end() {
            byte[] content = mSize == mData.length ? mData : Arrays.copyOf(mData, mSize);
            mData = null;
            finish(() -> nativeOnResponseContent(mGame, mRequest, content));
        }

        @Override
        public CompletionStage<Void> getBody() {
            return CompletableFuture.completedFuture(null);  // the response completes at its headers
        }

        @Override
        public void onSubscribe(Flow.Subscription subscription) {
            boolean done;
            synchronized (this) {
                mSubscription = subscription;
                done = mDone;
            }
            if (done) {
                subscription.cancel();
            } else {
                subscription.request(Long.MAX_VALUE);
            }
        }

        @Override
        public synchronized void onNext(List<ByteBuffer> items) {
            if (mDone) {
                return;
            }
            for (ByteBuffer b : items) {
                int n = b.remaining();
                if ((long) mSize + n > BODY_MAX) {
                    fail(mStatus, "response body too large", 0);
                    return;
                }
                if (mSize + n > mData.length) {
                    mData = Arrays.copyOf(mData, (int) Math.min(BODY_MAX, Math.max((long) mData.length * 2, (long) mSize + n)));
                }
                b.get(mData, mSize, n);
                mSize += n;
            }
            if (mStarted) {
                nativeOnResponseProgress(mGame, mRequest, mSize, mTotal);
            }
        }

        @Override
        public void onError(Throwable error) {
            int status;
            synchronized (this) {
                status = mStatus;
            }
            fail(status, HttpTransport.describe(error), error instanceof HttpTimeoutException ? 1 : 0);
        }

        @Override
        public synchronized void onComplete() {
            mComplete = true;
            if (mStarted && !mDone) {
                end();
            }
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
