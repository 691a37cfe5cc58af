import com.vantri.game.net.HttpTransport;
import java.net.URI;
import java.net.http.WebSocket;
import java.nio.ByteBuffer;
import java.util.ArrayDeque;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;

/**
 * The WebSocket benchmark's JDK peer: the same echoes as the game (bench/packages/ws), made by
 * the JDK's java.net.http.WebSocket alone, over the host's transport (its client and threads)
 * in a JVM of its own. As the host does, outgoing messages go one at a time (the JDK takes no
 * second send before the first is written) and incoming ones are read one at a time.
 *
 * <pre>
 *   java -cp vantri_host.jar JdkWsPeer.java URL SMALL LARGE
 * </pre>
 *
 * Prints "jdk ms1=T ms100=T msLarge=T ok=B" (milliseconds measured here, start-up and a first
 * untimed round excluded, as the game does).
 */
public class JdkWsPeer implements WebSocket.Listener {
    private final ArrayDeque<Object> mQueue = new ArrayDeque<>();
    private boolean mSending;
    private WebSocket mSocket;
    private boolean mOk = true;
    // The round in progress.
    private int mTotal, mSent, mBack, mSize;
    private Object mMessage;
    private CompletableFuture<Double> mDone;
    private long mT0;
    private StringBuilder mText;
    private int mBinary;

    public static void main(String[] args) throws Exception {
        int small = Integer.parseInt(args[1]);
        int large = Integer.parseInt(args[2]);
        JdkWsPeer peer = new JdkWsPeer();
        WebSocket ws = HttpTransport.client().newWebSocketBuilder().buildAsync(URI.create(args[0]), peer).join();
        synchronized (peer) {
            peer.mSocket = ws;
        }
        String text = "t".repeat(64);
        byte[] megabyte = new byte[1024 * 1024];
        for (int i = 0; i < megabyte.length; i++) {
            megabyte[i] = (byte) (i % 251);
        }
        peer.rounds(small, 100, text, 64);
        double ms1 = peer.rounds(small, 1, text, 64);
        double ms100 = peer.rounds(small * 10, 100, text, 64);
        double msLarge = peer.rounds(large, 1, megabyte, megabyte.length);
        ws.sendClose(WebSocket.NORMAL_CLOSURE, "").join();
        boolean ok;
        synchronized (peer) {
            ok = peer.mOk;
        }
        System.out.printf("jdk ms1=%.3f ms100=%.3f msLarge=%.3f ok=%b%n", ms1, ms100, msLarge, ok);
        System.exit(0);
    }

    /** n echoes of `message` with `inFlight` outstanding; the milliseconds. */
    private double rounds(int n, int inFlight, Object message, int size) {
        CompletableFuture<Double> done = new CompletableFuture<>();
        synchronized (this) {
            mTotal = n;
            mSent = 0;
            mBack = 0;
            mSize = size;
            mMessage = message;
            mDone = done;
            mT0 = System.nanoTime();
            for (; mSent < inFlight && mSent < n; ++mSent) {
                queue(message);
            }
        }
        return done.join();
    }

    private synchronized void queue(Object message) {
        mQueue.add(message);
        pump();
    }

    private synchronized void pump() {
        while (!mSending && !mQueue.isEmpty()) {
            Object m = mQueue.poll();
            mSending = true;
            CompletableFuture<WebSocket> sent = m instanceof String ? mSocket.sendText((String) m, true)
                    : mSocket.sendBinary(ByteBuffer.wrap((byte[]) m), true);
            if (sent.isDone()) {
                mSending = false;
            } else {
                sent.whenComplete((socket, error) -> {
                    synchronized (this) {
                        mSending = false;
                        pump();
                    }
                });
            }
        }
    }

    private synchronized void received(int size) {
        if (size != mSize) {
            mOk = false;
        }
        if (++mBack == mTotal) {
            mDone.complete((System.nanoTime() - mT0) / 1e6);
            return;
        }
        if (mSent < mTotal) {
            ++mSent;
            queue(mMessage);
        }
    }

    @Override
    public void onOpen(WebSocket socket) {
        socket.request(1);
    }

    @Override
    public CompletionStage<?> onText(WebSocket socket, CharSequence part, boolean last) {
        if (last && mText == null) {
            received(part.toString().length());
        } else {
            if (mText == null) {
                mText = new StringBuilder();
            }
            mText.append(part);
            if (last) {
                received(mText.toString().length());
                mText = null;
            }
        }
        socket.request(1);
        return null;
    }

    @Override
    public CompletionStage<?> onBinary(WebSocket socket, ByteBuffer part, boolean last) {
        byte[] copy = new byte[part.remaining()];  // the bytes are the peer's, as the host's are its game's
        part.get(copy);
        mBinary += copy.length;
        if (last) {
            received(mBinary);
            mBinary = 0;
        }
        socket.request(1);
        return null;
    }

    @Override
    public void onError(WebSocket socket, Throwable error) {
        synchronized (this) {
            mOk = false;
            if (mDone != null) {
                mDone.complete(0.0);
            }
        }
    }
}
