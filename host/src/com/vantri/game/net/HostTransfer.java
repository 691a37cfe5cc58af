package com.vantri.game.net;

import java.net.http.HttpHeaders;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Flow;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

/**
 * One download or upload of the host's transfer clients (DownloadClientJNI, UploadClientJNI):
 * the exchange over {@link HttpTransport}, its time-out, the rule that its reports are
 * serialised and that exactly one final report ends it, none after, and the subscription of
 * the response body (the transfer is its subscriber; a failed body fails the transfer).
 *
 * <pre>
 *   class Get extends HostTransfer {
 *       Get(Set&lt;HostTransfer&gt; all, String id) { super(all, id, 1); }   // one buffer at first
 *       protected void onEnd(boolean failed, int status, String message) { ...the one final report... }
 *       protected void onSilentEnd() { ...clean up, report nothing... }
 *       public void onNext(List&lt;ByteBuffer&gt; items) { ... }   protected void onBodyComplete() { ... }
 *   }
 *   t.start(request, handler, timeoutMs);   // the exchange; a failure of it ends the transfer
 *   t.report(() -> nativeOnProgress(...));  // a report, unless the transfer has ended
 *   t.fail(404, "HTTP 404");                // the final failure, once
 *   HostTransfer.abortAll(all, id);  HostTransfer.cancelAll(all);
 * </pre>
 *
 * A transfer is in its client's set from its making until its end. Thread-safe: the reports
 * and the end run under the transfer's lock.
 */
public abstract class HostTransfer implements HttpResponse.BodySubscriber<Void> {
    /** Message of a transfer that the game stopped. */
    public static final String ABORT = "abort";
    /** Message of a transfer that ran out of its time. */
    public static final String TIMEOUT = "timeout";

    private final Set<HostTransfer> mAll;
    private final String mIdentifier;
    // Guarded by this.
    private boolean mDone;
    private Future<?> mExchange;
    // The client has ended the response body (it called onComplete or onError): the exchange is
    // over on its side, and its connection may already carry another request, so the end of the
    // transfer must not cancel the exchange (which would close that connection under the other).
    private boolean mBodyEnded;
    private Future<?> mTimer;
    private int mStatus;
    /** The response body's end: completed by the subclass once the body is taken or dropped. */
    protected final CompletableFuture<Void> mBody = new CompletableFuture<>();
    /** The response body's subscription once it has come; guarded by this. */
    protected Flow.Subscription mSubscription;
    private final long mFirstRequest;

    /** `firstRequest`: the buffers the body asks for once subscribed. */
    protected HostTransfer(Set<HostTransfer> all, String identifier, long firstRequest) {
        mAll = all;
        mIdentifier = identifier;
        mFirstRequest = firstRequest;
        all.add(this);
    }

    public static Set<HostTransfer> newSet() {
        return ConcurrentHashMap.newKeySet();
    }

    public final String identifier() {
        return mIdentifier;
    }

    /** The response's status once it is known; 0 before. */
    public final synchronized int status() {
        return mStatus;
    }

    protected final synchronized void setStatus(int status) {
        mStatus = status;
    }

    public final synchronized boolean done() {
        return mDone;
    }

    /**
     * Sends the request; its time-out (0 or less: none) covers the whole transfer. A failure
     * of the exchange (no connection, an error in the body) ends the transfer with it; the
     * success of the exchange is the handler's to report.
     */
    protected final <T> void start(HttpRequest request, HttpResponse.BodyHandler<T> handler, long timeoutMs) {
        CompletableFuture<HttpResponse<T>> exchange;
        try {
            synchronized (this) {
                if (mDone) {
                    return;
                }
                if (timeoutMs > 0) {
                    mTimer = HttpTransport.timers().schedule(() -> fail(status(), TIMEOUT), timeoutMs,
                            TimeUnit.MILLISECONDS);
                }
                exchange = HttpTransport.client().sendAsync(request, handler);
                mExchange = exchange;
            }
        } catch (RuntimeException e) {
            fail(0, HttpTransport.describe(e));  // never out of the host call: the transfer ends here
            return;
        }
        exchange.whenComplete((response, error) -> {
            if (error != null) {
                Throwable cause = error instanceof CompletionException && error.getCause() != null
                        ? error.getCause() : error;
                fail(status(), cause instanceof HttpTimeoutException ? TIMEOUT : HttpTransport.describe(cause));
            }
        });
    }

    /** Runs a report unless the transfer has ended; false once it has. */
    public final synchronized boolean report(Runnable r) {
        if (mDone) {
            return false;
        }
        r.run();
        return true;
    }

    /** Ends the transfer with its failure report, once. */
    public final void fail(int status, String message) {
        end(true, status, message, true);
    }

    /** Ends the transfer with its success report, once. */
    protected final void succeed(int status) {
        end(false, status, null, true);
    }

    /** Ends the transfer without a report (its client is going). */
    public final void cancel() {
        end(true, 0, ABORT, false);
    }

    private void end(boolean failed, int status, String message, boolean reported) {
        Future<?> exchange;
        Future<?> timer;
        synchronized (this) {
            if (mDone) {
                return;
            }
            mDone = true;
            exchange = mBodyEnded ? null : mExchange;
            timer = mTimer;
            mAll.remove(this);
            try {
                if (reported) {
                    onEnd(failed, status, message);
                } else {
                    onSilentEnd();
                }
            } catch (RuntimeException e) {
                HttpTransport.log("transfer", "the end of " + mIdentifier + " failed: " + HttpTransport.describe(e));
            }
        }
        if (timer != null) {
            timer.cancel(false);
        }
        if (exchange != null) {
            exchange.cancel(true);
        }
    }

    @Override
    public final CompletionStage<Void> getBody() {
        return mBody;
    }

    /** Keeps the subscription and asks for the first buffers; a transfer that has ended cancels it. */
    @Override
    public final void onSubscribe(Flow.Subscription subscription) {
        boolean ended;
        synchronized (this) {
            mSubscription = subscription;
            ended = done();
        }
        if (ended) {
            subscription.cancel();
        } else {
            subscription.request(mFirstRequest);
        }
    }

    @Override
    public final void onError(Throwable error) {
        synchronized (this) {
            mBodyEnded = true;
        }
        fail(status(), HttpTransport.describe(error));
    }

    @Override
    public final void onComplete() {
        synchronized (this) {
            mBodyEnded = true;
        }
        onBodyComplete();
    }

    /** The whole response body has come (onComplete of the body subscriber). */
    protected abstract void onBodyComplete();

    /** The one final report, under the lock (a failure when `failed`, with its message). */
    protected abstract void onEnd(boolean failed, int status, String message);

    /** The end without a report, under the lock. */
    protected abstract void onSilentEnd();

    /** Ends every transfer of the set named `identifier` with the failure "abort". */
    public static void abortAll(Set<HostTransfer> all, String identifier) {
        for (HostTransfer t : all.toArray(new HostTransfer[0])) {
            if (t.mIdentifier.equals(identifier)) {
                t.fail(t.status(), ABORT);
            }
        }
    }

    /** Ends every transfer of the set without a report. */
    public static void cancelAll(Set<HostTransfer> all) {
        for (HostTransfer t : all.toArray(new HostTransfer[0])) {
            t.cancel();
        }
    }

    /** The response headers as the lines "Name: value", one per name. */
    public static String[] headerLines(HttpHeaders headers) {
        String[] pairs = HttpTransport.headerPairs(headers);
        String[] lines = new String[pairs.length / 2];
        for (int i = 0; i + 1 < pairs.length; i += 2) {
            lines[i / 2] = pairs[i] + ": " + pairs[i + 1];
        }
        return lines;
    }

    /** A count as the natives' int: clamped at Integer.MAX_VALUE. */
    public static int clampInt(long n) {
        return n >= Integer.MAX_VALUE ? Integer.MAX_VALUE : (int) Math.max(0, n);
    }

    /**
     * Whether a progress report is due after `done` of `expected` bytes, the last report
     * having been at `reported` (-1: none yet): the first bytes, then at each whole percent when
     * the length is known, else each MiB.
     */
    public static boolean progressDue(long reported, long done, long expected) {
        if (done <= reported || done <= 0) {
            return false;
        }
        if (reported < 0) {
            return true;
        }
        if (expected > 0) {
            return done >= expected || done * 100 / expected != reported * 100 / expected;
        }
        return done / (1L << 20) != reported / (1L << 20);
    }
}
