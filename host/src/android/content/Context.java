package android.content;

/** Stand-in of the Android context: the desktop host has one per process. */
public class Context {
    public Context() {}
}
