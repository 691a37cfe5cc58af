package com.vantri.game.websocket;

import com.vantri.game.Utf8;
import com.vantri.game.net.HttpTransport;
import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.time.Duration;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collection;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import javax.net.ssl.SSLContext;
import javax.net.ssl.TrustManager;
import javax.net.ssl.TrustManagerFactory;
import javax.net.ssl.X509TrustManager;

/**
 * One WebSocket connection of the game: the library makes it (id, handler number, request
 * headers as name, value pairs, the two flags, the connection time-out) and drives it from the
 * game's script thread; it reports back through the natives, with the id and the handler number.
 *
 * <pre>
 *   WebSocket ws = new WebSocket(id, handler, new String[] {"X-A", "1"}, false, false, 5000);
 *   ws._connect("wss://127.0.0.1:9443/echo", "chat, v2", "/data/ca.pem");   // returns at once
 *   ws._send("hello");  ws._close(1000, "");  ws._removeHandler();
 * </pre>
 *
 * Over the JDK's java.net.http.WebSocket, asynchronously on the HTTP transport's threads. The
 * reports are serialised and none follows the last one (a close or an error) or
 * _removeHandler. Outgoing messages go whole, in order, one at a time; the buffered amount counts
 * the bytes not yet written. Incoming fragments are joined into whole messages (up to 64 MiB;
 * a larger one fails the connection). Certificates and host names are always verified; a CA
 * file adds its certificates to the JVM's trust anchors for this connection only (an unusable
 * file is logged and leaves the JVM's trust alone). A close waits 5 s for the peer's Close, then
 * the connection is dropped and reported closed with 1006. Headers the JDK sets itself
 * (Sec-WebSocket-*, Host, Connection, Upgrade, ...) are dropped with a log line.
 *
 * What the JDK does not offer: the handshake's response headers (the open report carries the
 * ones known from the JDK, Sec-WebSocket-Protocol for an agreed sub-protocol; no extension is
 * ever agreed, so Sec-WebSocket-Extensions never comes), permessage-deflate (the flag is kept,
 * never negotiated), and a choice of TCP_NODELAY (its transport always sets it).
 */
public class WebSocket {
    static {
        NativeInit();
    }

    private static final String LOG = "websocket";
    private static final int MESSAGE_MAX = 64 * 1024 * 1024;
    private static final int KEPT_BUFFER_MAX = 4 * 1024 * 1024;
    private static final long CA_FILE_MAX = 1024 * 1024;
    private static final int REASON_MAX = 123;  // bytes: a Close frame's payload is at most 125
    private static final long CLOSE_WAIT_MS = 5000;
    private static final int ABNORMAL_CLOSURE = 1006;
    private static List<X509Certificate> sDefaultAnchors;

    private final long mId;
    private final String[] mHeaders;
    private final boolean mTcpNoDelay;
    private final boolean mPerMessageDeflate;
    private final long mTimeoutMs;
    private final Receiver mReceiver = new Receiver();

    // The reports are made holding mReports, so that none overtakes another and none follows
    // the last; the sending side holds this. Where both are taken, this comes first. The two
    // fields below are written holding mReports and read anywhere (a late read only sends or
    // reports what is then dropped).
    private final Object mReports = new Object();
    private volatile long mHandler;              // 0 after _removeHandler
    private volatile boolean mEnded;             // the last report was made, or the host let go
    // All below guarded by this.
    private java.net.http.WebSocket mSocket;     // once open
    private boolean mClosing;                    // our Close is queued or sent
    private final ArrayDeque<Outgoing> mQueue = new ArrayDeque<>();
    private boolean mSending;
    private long mBuffered;
    private Future<?> mCloseWait;

    public WebSocket(long id, long handler, String[] headers, boolean tcpNoDelay, boolean perMessageDeflate,
                     long timeoutMs) {
        mId = id;
        mHandler = handler;
        mHeaders = headers;
        mTcpNoDelay = tcpNoDelay;
        mPerMessageDeflate = perMessageDeflate;
        mTimeoutMs = timeoutMs;
    }

    // Called by the library on the game's script thread.

    void _connect(String url, String protocols, String caFilePath) {
        CompletableFuture<java.net.http.WebSocket> opening;
        try {
            URI uri = socketUri(url);
            boolean secure = uri.getScheme().equals("wss");
            HttpClient client = secure && caFilePath != null && !caFilePath.isEmpty()
                    ? clientTrusting(caFilePath) : HttpTransport.client();
            java.net.http.WebSocket.Builder b = client.newWebSocketBuilder();
            HttpRequest.Builder check = HttpRequest.newBuilder();
            HttpTransport.applyHeaders((name, value) -> {
                if (name.regionMatches(true, 0, "Sec-WebSocket-", 0, 14)) {
                    throw new IllegalArgumentException("the WebSocket handshake sets it");
                }
                check.header(name, value);  // what the JDK refuses to send, refused here
                b.header(name, value);
            }, mHeaders, LOG);
            List<String> subprotocols = splitProtocols(protocols);
            if (!subprotocols.isEmpty()) {
                b.subprotocols(subprotocols.get(0),
                        subprotocols.subList(1, subprotocols.size()).toArray(new String[0]));
            }
            if (mTimeoutMs > 0) {
                b.connectTimeout(Duration.ofMillis(mTimeoutMs));
            }
            opening = b.buildAsync(uri, mReceiver);
        } catch (IllegalArgumentException | URISyntaxException e) {
            fail(HttpTransport.describe(e));
            return;
        }
        opening.whenComplete((socket, error) -> {
            if (error != null) {
                fail(HttpTransport.describe(unwrap(error)));
            }
        });
    }

    synchronized void _send(String text) {
        if (!mEnded && !mClosing && mSocket != null) {
            queue(new Outgoing(text, null, 0, null, Utf8.length(text)));
        }
    }

    synchronized void _send(byte[] data) {
        if (!mEnded && !mClosing && mSocket != null) {
            queue(new Outgoing(null, data, 0, null, data.length));
        }
    }

    synchronized void _close(int code, String reason) {
        if (mEnded || mClosing) {
            return;
        }
        mClosing = true;
        queue(new Outgoing(null, null, code, closeReason(reason), 0));  // sent once open
    }

    synchronized long _getBufferedAmountID() {
        return mBuffered;
    }

    synchronized void _removeHandler() {
        synchronized (mReports) {
            mHandler = 0;
            if (mEnded || mClosing) {
                return;  // a close goes on to its end unseen
            }
            mEnded = true;
        }
        mQueue.clear();
        if (mSocket != null) {
            mSocket.abort();
        }
    }

    // Reports. Each runs holding mReports, so none overtakes another; none follows the last.

    private void fail(String message) {
        synchronized (mReports) {
            if (mEnded) {
                return;
            }
            mEnded = true;
            HttpTransport.log(LOG, "connection " + mId + " failed: " + message);
            nativeOnError(message, mId, mHandler);
        }
        end(true);
    }

    // `drop`: the connection is cut; otherwise the JDK ends it (answering the peer's Close).
    private void closed(int code, String reason, boolean drop) {
        synchronized (mReports) {
            if (mEnded) {
                return;
            }
            mEnded = true;
            nativeOnClosed(code, reason != null ? reason : "", mId, mHandler);
        }
        end(drop);
    }

    /** A message of the peer (a text, or the first `length` bytes of `data`), unless the last report was made. */
    private void received(String text, ByteBuffer data, int length) {
        synchronized (mReports) {
            if (mEnded) {
                return;
            }
            if (text != null) {
                nativeOnStringMessage(text, mId, mHandler);
            } else {
                nativeOnBinaryMessageBuffer(data, length, mId, mHandler);
            }
        }
    }

    // After the last report: nothing more is sent.
    private synchronized void end(boolean drop) {
        mQueue.clear();
        if (mCloseWait != null) {
            mCloseWait.cancel(false);
        }
        if (drop && mSocket != null) {
            mSocket.abort();
        }
    }

    // Outgoing messages, one at a time.

    private static final class Outgoing {
        final String text;
        final byte[] data;
        final int code;
        final String reason;  // non-null for a Close
        final long size;

        Outgoing(String text, byte[] data, int code, String reason, long size) {
            this.text = text;
            this.data = data;
            this.code = code;
            this.reason = reason;
            this.size = size;
        }

        CompletableFuture<java.net.http.WebSocket> sendOn(java.net.http.WebSocket socket) {
            if (reason != null) {
                return socket.sendClose(code, reason);
            }
            return text != null ? socket.sendText(text, true) : socket.sendBinary(ByteBuffer.wrap(data), true);
        }
    }

    private void queue(Outgoing o) {
        mQueue.add(o);
        mBuffered += o.size;
        pump();
    }

    private void pump() {
        while (!mSending && !mEnded && mSocket != null && !mQueue.isEmpty()) {
            Outgoing o = mQueue.poll();
            mSending = true;
            CompletableFuture<java.net.http.WebSocket> done;
            try {
                done = o.sendOn(mSocket);
            } catch (RuntimeException e) {
                done = CompletableFuture.failedFuture(e);
            }
            if (done.isDone()) {
                sent(o, done.handle((socket, error) -> error).join());
            } else {
                done.whenComplete((socket, error) -> {
                    synchronized (this) {
                        sent(o, error);
                        pump();
                    }
                });
            }
        }
    }

    private void sent(Outgoing o, Throwable error) {
        mSending = false;
        mBuffered -= o.size;
        if (mEnded) {
            return;
        }
        if (error != null) {
            fail("send: " + HttpTransport.describe(unwrap(error)));
        } else if (o.reason != null) {
            mCloseWait = HttpTransport.timers().schedule(() -> {
                synchronized (this) {
                    closed(ABNORMAL_CLOSURE, "", true);  // the peer never answered our Close
                }
            }, CLOSE_WAIT_MS, TimeUnit.MILLISECONDS);
        }
    }

    // Incoming: the JDK calls these one at a time; the next part is asked for after each.

    private final class Receiver implements java.net.http.WebSocket.Listener {
        private StringBuilder mText;
        // A binary message's parts, joined; the buffer is kept for the next message.
        private ByteBuffer mData;
        private int mSize;

        @Override
        public void onOpen(java.net.http.WebSocket socket) {
            synchronized (WebSocket.this) {
                mSocket = socket;
                if (mEnded) {
                    socket.abort();  // let go before it opened
                    return;
                }
                String protocol = socket.getSubprotocol();
                String headers = protocol.isEmpty() ? "" : "Sec-WebSocket-Protocol: " + protocol + "\n";
                synchronized (mReports) {
                    if (!mEnded) {
                        nativeOnOpen(protocol, headers, mId, mHandler);
                    }
                }
                pump();  // a close asked for while connecting
            }
            socket.request(1);
        }

        @Override
        public CompletionStage<?> onText(java.net.http.WebSocket socket, CharSequence part, boolean last) {
            String whole = null;
            if (last && mText == null) {
                whole = part.toString();
            } else {
                if (mText == null) {
                    mText = new StringBuilder();
                }
                if ((long) mText.length() + part.length() > MESSAGE_MAX) {
                    tooLarge();
                    return null;
                }
                mText.append(part);
                if (last) {
                    whole = mText.toString();
                    mText = null;
                }
            }
            if (whole != null) {
                received(whole, null, 0);
            }
            socket.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onBinary(java.net.http.WebSocket socket, ByteBuffer part, boolean last) {
            int n = part.remaining();
            if ((long) mSize + n > MESSAGE_MAX) {
                tooLarge();
                return null;
            }
            if (mData == null || mSize + n > mData.capacity()) {
                int capacity = (int) Math.min(MESSAGE_MAX, Math.max(mData == null ? 64 * 1024 : 2L * mData.capacity(),
                        (long) mSize + n));
                ByteBuffer grown = ByteBuffer.allocateDirect(capacity);
                if (mData != null) {
                    grown.put(0, mData, 0, mSize);
                }
                mData = grown;
            }
            mData.put(mSize, part, part.position(), n);
            mSize += n;
            if (last) {
                int size = mSize;
                mSize = 0;
                received(null, mData, size);  // the library copies the bytes out before it returns
                if (mData.capacity() > KEPT_BUFFER_MAX) {
                    mData = null;  // a rare large message leaves no large buffer behind
                }
            }
            socket.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onClose(java.net.http.WebSocket socket, int code, String reason) {
            if (code == ABNORMAL_CLOSURE) {
                // No Close frame carries 1006: the JDK's word for a connection that ended without
                // one, a failure.
                fail("the connection ended without a Close message");
                return null;
            }
            closed(code, reason, false);
            return null;
        }

        @Override
        public void onError(java.net.http.WebSocket socket, Throwable error) {
            fail(HttpTransport.describe(error));
        }

        private void tooLarge() {
            mText = null;
            mData = null;
            mSize = 0;
            fail("an incoming message is larger than " + MESSAGE_MAX + " bytes");
        }
    }

    // Connection set-up.

    /** The URL as a ws or wss URI, its scheme in lower case. */
    private static URI socketUri(String url) throws URISyntaxException {
        URI uri = new URI(url);
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
        if (!scheme.equals("ws") && !scheme.equals("wss")) {
            throw new IllegalArgumentException("not a WebSocket URL: " + url);
        }
        return scheme.equals(uri.getScheme()) ? uri : new URI(scheme + url.substring(uri.getScheme().length()));
    }

    /** "a, b" as ["a", "b"]; the empty text as none. */
    private static List<String> splitProtocols(String protocols) {
        List<String> out = new ArrayList<>();
        if (protocols == null || protocols.isEmpty()) {
            return out;
        }
        for (String p : protocols.split(", ", -1)) {
            out.add(p);
        }
        return out;
    }

    /**
     * A client whose trust is the JVM's anchors and the certificates of the file; the shared
     * client when the file cannot be used.
     */
    private static HttpClient clientTrusting(String caFile) {
        SSLContext context;
        try {
            context = trustingAlso(Paths.get(caFile));
        } catch (IOException | GeneralSecurityException | RuntimeException e) {
            HttpTransport.log(LOG, "CA file " + caFile + " not used (" + HttpTransport.describe(e)
                    + "): only the JVM's trust store applies");
            return HttpTransport.client();
        }
        return HttpClient.newBuilder().sslContext(context).executor(HttpTransport.executor()).build();
    }

    private static SSLContext trustingAlso(Path file) throws IOException, GeneralSecurityException {
        if (Files.size(file) > CA_FILE_MAX) {
            throw new CertificateException("larger than " + CA_FILE_MAX + " bytes");
        }
        KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
        store.load(null, null);
        int n = 0;
        for (X509Certificate anchor : defaultAnchors()) {
            store.setCertificateEntry("jvm-" + n++, anchor);
        }
        Collection<? extends Certificate> added;
        try (InputStream in = Files.newInputStream(file)) {
            added = CertificateFactory.getInstance("X.509").generateCertificates(in);
        }
        if (added.isEmpty()) {
            throw new CertificateException("no certificate in it");
        }
        for (Certificate c : added) {
            store.setCertificateEntry("file-" + n++, c);
        }
        TrustManagerFactory factory = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        factory.init(store);
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(null, factory.getTrustManagers(), null);
        return context;
    }

    /** The trust anchors of the JVM's trust store (javax.net.ssl.trustStore, else the JDK's). */
    private static synchronized List<X509Certificate> defaultAnchors() throws GeneralSecurityException {
        if (sDefaultAnchors == null) {
            TrustManagerFactory factory = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
            factory.init((KeyStore) null);
            List<X509Certificate> anchors = new ArrayList<>();
            for (TrustManager tm : factory.getTrustManagers()) {
                if (tm instanceof X509TrustManager) {
                    anchors.addAll(Arrays.asList(((X509TrustManager) tm).getAcceptedIssuers()));
                }
            }
            sDefaultAnchors = anchors;
        }
        return sDefaultAnchors;
    }

    // Small helpers.

    private static Throwable unwrap(Throwable e) {
        return e instanceof CompletionException && e.getCause() != null ? e.getCause() : e;
    }

    /** The reason cut to what a Close frame carries, at a character's boundary. */
    private static String closeReason(String reason) {
        if (reason == null) {
            return "";
        }
        byte[] bytes = reason.getBytes(StandardCharsets.UTF_8);
        if (bytes.length <= REASON_MAX) {
            return reason;
        }
        int end = REASON_MAX;
        while (end > 0 && (bytes[end] & 0xC0) == 0x80) {
            end--;
        }
        HttpTransport.log(LOG, "close reason cut to " + end + " bytes");
        return new String(bytes, 0, end, StandardCharsets.UTF_8);
    }

    private static native void NativeInit();

    private static native void nativeOnOpen(String protocol, String headers, long id, long handler);

    private static native void nativeOnStringMessage(String text, long id, long handler);

    private static native void nativeOnBinaryMessage(byte[] data, long id, long handler);

    // A binary message as the first `length` bytes of a direct buffer, copied out before the
    // call returns.
    private static native void nativeOnBinaryMessageBuffer(ByteBuffer data, int length, long id, long handler);

    private static native void nativeOnClosed(int code, String reason, long id, long handler);

    private static native void nativeOnError(String message, long id, long handler);
}
