package com.vantri.game;

/**
 * The host's battery information, one text that the library asks for with the static
 * _GetBatteryInfo. The method has no game to go by: the module created last (and not yet
 * destroyed) answers, and with none the answer is null.
 *
 * <pre>
 *   ModuleRuntimeBatteryJNI battery = new ModuleRuntimeBatteryJNI(game.handle(), "{\"level\":80}", calls);
 *   battery.create();  ...  battery.destroy();
 * </pre>
 *
 * Calls recorded: "_GetBatteryInfo".
 */
public class ModuleRuntimeBatteryJNI extends DeviceModule {
    public static final String DEFAULT_INFO = "{\"level\":100,\"isCharging\":true}";
    private static ModuleRuntimeBatteryJNI sCurrent;

    private final String mInfo;

    /** info: the text of every query (null: DEFAULT_INFO). */
    public ModuleRuntimeBatteryJNI(long gameHandle, String info, Calls calls) {
        super("battery", gameHandle, calls);
        mInfo = info != null ? info : DEFAULT_INFO;
    }

    @Override
    protected void init() {
        NativeInit();
    }

    @Override
    protected void attach() {
        synchronized (ModuleRuntimeBatteryJNI.class) {
            sCurrent = this;
        }
    }

    @Override
    protected void detach() {
        synchronized (ModuleRuntimeBatteryJNI.class) {
            if (sCurrent == this) {
                sCurrent = null;
            }
        }
    }

    // Called by the library.
    static String _GetBatteryInfo() {
        ModuleRuntimeBatteryJNI current;
        synchronized (ModuleRuntimeBatteryJNI.class) {
            current = sCurrent;
        }
        if (current == null) {
            return null;
        }
        current.record("_GetBatteryInfo");
        return current.mInfo;
    }

    private static native void NativeInit();
}
