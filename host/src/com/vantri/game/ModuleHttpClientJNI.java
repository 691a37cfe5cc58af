package com.vantri.game;

import com.vantri.game.net.HttpTransport;
import java.net.URI;
import java.net.http.HttpHeaders;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.ByteBuffer;
import java.util.List;
import java.util.Locale;
import java.util.Optional;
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
 * per transfer); certificates are verified against the JVM's trust store. Redirects are
 * followed here, as the JDK's NORMAL policy follows them (never from https to http; 301 and
 * 302 turn a POST into a GET, 303 anything into a GET; at most five), so that the final
 * response is known, with its URL, as soon as its head arrives: its start is reported then,
 * and its end as soon as its body is complete. The body is written straight into the memory the
 * library gives for it (nativeResponseBodyBuffer), where the script will read it. Headers the
 * transport refuses are dropped with a log line. A time-out, of the whole request, of 0 or less
 * means none.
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
    // The largest body a Java buffer holds.
    private static final int BODY_MAX = Integer.MAX_VALUE - 16;
    private static final int REDIRECTS_MAX = 5;

    private final long mGame;
    private final ConcurrentHashMap<Long, Transfer> mTransfers = new ConcurrentHashMap<>();
    // The time-outs: one check, scheduled for the earliest deadline of the transfers, finds those
    // that ran out. The transfers of a game mostly share their time-out, so that a new one
    // rarely moves the check. Guarded by mWatchLock.
    private final Object mWatchLock = new Object();
    private Future<?> mWatch;
    private long mWatchAt;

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
        long deadline = timeoutMs > 0 ? System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeoutMs) : 0;
        Transfer t = new Transfer(request, method, headers, body, deadline);
        mTransfers.put(request, t);
        if (deadline != 0) {
            watch(deadline);
        }
        if (!t.report(() -> nativeOnRequestStart(mGame, request))) {
            return;
        }
        if (mTransfers.size() > 1) {
            // Others are in flight, whose answers the game's thread has to take: the transport's
            // own start of the exchange (a good part of a request's cost) runs on its threads.
            HttpTransport.executor().execute(() -> t.start(url));
        } else {
            t.start(url);  // alone: no hand-over on the way to the network
        }
    }

    void _abort(long request) {
        Transfer t = mTransfers.get(request);
        if (t != null) {
            t.stop(2, "abort");
        }
    }

    /** Makes sure a check runs by `deadline` (System.nanoTime). */
    private void watch(long deadline) {
        synchronized (mWatchLock) {
            if (mWatch != null && mWatchAt - deadline <= 0) {
                return;
            }
            if (mWatch != null) {
                mWatch.cancel(false);
            }
            mWatchAt = deadline;
            mWatch = HttpTransport.timers().schedule(this::checkDeadlines, Math.max(0, deadline - System.nanoTime()),
                    TimeUnit.NANOSECONDS);
        }
    }

    /** Ends the transfers whose time ran out; the next check is for the earliest one left. */
    private void checkDeadlines() {
        synchronized (mWatchLock) {
            mWatch = null;  // first: a transfer sent from now on schedules its own check
        }
        long now = System.nanoTime();
        long next = 0;
        boolean more = false;
        for (Transfer t : mTransfers.values()) {
            if (t.mDeadline == 0) {
                continue;
            }
            if (t.mDeadline - now <= 0) {
                t.stop(1, "timeout");
            } else if (!more || t.mDeadline - next < 0) {
                next = t.mDeadline;
                more = true;
            }
        }
        if (more) {
            watch(next);
        }
    }

    /**
     * One request, hop by hop through its redirects: each exchange runs asynchronously on the
     * transport's threads; the final response's body arrives as the subscriber below. Its
     * reports are serialised, and none follows the final one.
     */
    private final class Transfer implements HttpResponse.BodySubscriber<Void> {
        private final long mRequest;
        private final String[] mHeaders;
        final long mDeadline;  // System.nanoTime; 0 without a time-out
        // All below guarded by this.
        private String mMethod;
        private byte[] mBody;
        private URI mUri;             // of the exchange in flight
        private URI mRedirect;        // where the exchange in flight leads, once its head said so
        private int mRedirects;
        private boolean mDone;
        private boolean mComplete;    // the whole body arrived
        private Future<?> mExchange;
        private Flow.Subscription mSubscription;
        private ByteBuffer mData;     // the library's memory for the body; null before the body
        private int mSize;
        private long mTotal;
        private int mStatus;

        Transfer(long request, String method, String[] headers, byte[] body, long deadline) {
            mRequest = request;
            mMethod = method;
            mHeaders = headers;
            mBody = body;
            mDeadline = deadline;
        }

        /** Starts the first exchange (the request's start is reported). */
        void start(String url) {
            URI uri;
            try {
                uri = URI.create(url);
            } catch (IllegalArgumentException e) {
                fail(0, HttpTransport.describe(e), 0);
                return;
            }
            exchange(uri);
        }

        /** Starts the exchange with `uri` (the first or a redirect's). */
        private void exchange(URI uri) {
            HttpRequest request;
            try {
                HttpRequest.Builder b = HttpTransport.newRequest(uri);
                HttpTransport.applyHeaders(b, mHeaders, LOG);
                HttpRequest.BodyPublisher content;
                synchronized (this) {
                    content = mBody != null && mBody.length > 0
                            ? HttpRequest.BodyPublishers.ofByteArray(mBody)
                            : HttpRequest.BodyPublishers.noBody();
                    b.method(mMethod, content);
                }
                request = b.build();
            } catch (IllegalArgumentException e) {
                fail(0, HttpTransport.describe(e), 0);
                return;
            }
            CompletableFuture<HttpResponse<Void>> exchange;
            try {
                synchronized (this) {
                    if (mDone) {
                        return;
                    }
                    mUri = uri;
                    mRedirect = null;
                    exchange = HttpTransport.clientWithoutRedirects().sendAsync(request, this::accept);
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
                    return;
                }
                URI next;
                synchronized (this) {
                    next = mDone ? null : mRedirect;
                }
                if (next != null) {
                    exchange(next);
                }
            });
        }

        /**
         * The body handler of each exchange: a redirect's body is dropped; the final response's
         * start is reported now, and its body comes to this transfer.
         */
        private HttpResponse.BodySubscriber<Void> accept(HttpResponse.ResponseInfo info) {
            synchronized (this) {
                if (mDone) {
                    return HttpResponse.BodySubscribers.discarding();
                }
                URI next = redirect(info.statusCode(), info.headers());
                if (next != null) {
                    mRedirect = next;
                    return HttpResponse.BodySubscribers.discarding();
                }
                mStatus = info.statusCode();
                mTotal = Math.max(0, info.headers().firstValueAsLong("content-length").orElse(0));
                String[] pairs = HttpTransport.headerPairs(info.headers());
                nativeOnResponseStart(mGame, mRequest, mUri.toString(), mStatus, "", pairs);
            }
            return this;
        }

        /**
         * Where a response sends the request next (the method and body changed for it), or null
         * when it is the final one.
         */
        private URI redirect(int status, HttpHeaders headers) {
            if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
                return null;
            }
            Optional<String> location = headers.firstValue("location");
            if (location.isEmpty() || mRedirects >= REDIRECTS_MAX) {
                return null;
            }
            URI next;
            try {
                next = mUri.resolve(location.get());
            } catch (IllegalArgumentException e) {
                return null;  // no place to go: this answer is the response
            }
            String from = mUri.getScheme().toLowerCase(Locale.ROOT);
            String to = next.getScheme() == null ? "" : next.getScheme().toLowerCase(Locale.ROOT);
            if (!(to.equals("https") || (to.equals("http") && from.equals("http")))) {
                return null;
            }
            if (status == 303 ? !mMethod.equals("HEAD") : (status <= 302 && mMethod.equals("POST"))) {
                mMethod = "GET";
                mBody = null;
            }
            mRedirects++;
            return next;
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
            finish(last, false);
        }

        /** The same; `complete`: the whole body arrived. */
        private void finish(Runnable last, boolean complete) {
            Future<?> exchange;
            Flow.Subscription subscription;
            synchronized (this) {
                if (mDone) {
                    return;
                }
                mDone = true;
                mComplete |= complete;
                mData = null;  // the library's from here: never written again
                // A complete body leaves the exchange alone, which may still be completing (its
                // connection goes back to the pool).
                exchange = mComplete ? null : mExchange;
                subscription = mComplete ? null : mSubscription;
            }
            mTransfers.remove(mRequest);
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

        /** Room for `needed` bytes of body in the library's memory; false when there is none. */
        private boolean room(long needed) {
            if (mData != null && needed <= mData.capacity()) {
                return true;
            }
            if (needed > BODY_MAX) {
                return false;
            }
            long capacity;
            if (mData == null) {
                capacity = Math.max(needed, mTotal > 0 ? Math.min(mTotal, PREALLOCATE_MAX) : CHUNK);
            } else if (mTotal >= needed) {
                capacity = mTotal;  // past the preallocation, the declared length is coming
            } else {
                capacity = Math.max(needed, 2L * mData.capacity());
            }
            mData = nativeResponseBodyBuffer(mGame, mRequest, Math.min(capacity, BODY_MAX));
            return mData != null;
        }

        @Override
        public CompletionStage<Void> getBody() {
            return CompletableFuture.completedFuture(null);  // the response completes at its head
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
                if (n == 0) {
                    continue;
                }
                if (!room((long) mSize + n)) {
                    fail(mStatus, mSize + n > BODY_MAX ? "response body too large" : "no memory for the response body",
                            0);
                    return;
                }
                mData.put(mSize, b, b.position(), n);
                mSize += n;
            }
            nativeOnResponseProgress(mGame, mRequest, mSize, mTotal);
            if (mTotal > 0 && mSize == mTotal) {
                // The declared length has come, which the transport holds the body to: the end
                // is reported now, not after the transport's own round to onComplete.
                int size = mSize;
                finish(() -> nativeOnResponseBody(mGame, mRequest, size), true);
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
        public void onComplete() {
            int size;
            synchronized (this) {
                size = mSize;  // no part follows the end
            }
            finish(() -> nativeOnResponseBody(mGame, mRequest, size), true);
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

    // The body's memory in the library (a direct buffer of `capacity` bytes, the bytes written
    // so far kept), or null; and the final report of a body written there.
    private native ByteBuffer nativeResponseBodyBuffer(long handle, long request, long capacity);

    private native void nativeOnResponseBody(long handle, long request, long length);
}
