package com.vantri.game.desktop;

import android.content.Context;
import com.vantri.game.GameAudioSessionJNI;
import com.vantri.game.GameSystemJNI;
import com.vantri.game.ModuleHttpClientJNI;
import com.vantri.game.ModuleRuntimeSubpackageJNI;
import com.vantri.game.ModuleRuntimeSystemInfoJNI;
import com.vantri.game.net.HttpTransport;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The desktop host's command line: runs one game package through its states.
 *
 * <pre>
 *   java -Djava.library.path=... -cp vantri_host.jar com.vantri.game.desktop.RunGame \
 *       --core-assets host/assets [--frames N] [--seconds S] [--size WxH] [--screenshot FILE.png] \
 *       [--subpackages DIR] [--option KEY=VALUE]... [--device FILE.json] [--app-package FILE.zip] \
 *       [--trust-store FILE [--trust-store-password PW]] [--audio-out FILE.wav] PACKAGE
 * </pre>
 *
 * PACKAGE is a directory or a zip file (a device's package bundle) with game.js at its root; a
 * zip is unpacked into the run's scratch directory first (PackageZip). Builds the launch options (the package directory, the entry script game.js, the game
 * configuration game.json when present, fresh user-data and temporary directories, the core
 * assets, a 60 Hz display, a storage limit of 200 MB unless --option gives one), then constructs
 * the game over the application package (--app-package, a zip archive whose assets folder the
 * game reads as "rt-assets:/"; without it one made of the core assets, CoreAssetsPackage), gives
 * it a headless view of the size (HeadlessView, default 1280x720) and the sub-package module
 * (remote sub-packages are copied from --subpackages into the package directory), and creates,
 * starts and plays it. A user-data directory given with --option _rt_game_env_app_user_data_dir=DIR
 * (the last one counts) is kept instead: made when absent and never removed, so that local
 * storage and files last from run to run. The device services are fed from the device file
 * (DeviceServices). Ends at the first of: N presented frames, the time budget, the game asking
 * to exit (the reason goes to stdout), a failed start (an entry script that is missing or does
 * not compile: the reason goes to stderr), a fatal error (an error a host thread throws among
 * them), or the game not stopping within a few seconds of its end (RunEnd). An entry script that
 * throws is reported on stderr at once and the game goes on; the run's status is then 1. With
 * --screenshot the last
 * presented frame is written as a PNG file at the end. With --audio-out every output stream the game
 * plays is mixed into one WAV file (AudioOut), complete however the run ends; without it the
 * sound is discarded at real-time pace. Exit status 0 when the budget ends or the
 * game exits, 1 when the game fails to start, 3 when it dies, 4 when the screenshot could not be
 * written, 2 for a bad command line. Every console line of the game and of its worker goes to
 * stdout from the engine's console path, at once and in order, as its text (ConsoleLines); state
 * reports and the log go to stderr. The game's HTTP goes through
 * ModuleHttpClientJNI; --trust-store names the JVM's trust store for HTTPS
 * (javax.net.ssl.trustStore, JKS or PKCS12), in place of the JDK's own certificates.
 */
public final class RunGame {
    private static final int EXIT_OK = 0;
    private static final int EXIT_START_FAILED = 1;
    private static final int EXIT_USAGE = 2;
    private static final int EXIT_DIED = 3;
    private static final String USER_DATA_OPTION = "_rt_game_env_app_user_data_dir";
    private static final String STORAGE_LIMIT_OPTION = "_rt_game_env_app_storage_limit_mb";
    private static final String STORAGE_LIMIT_MB = "200";
    // The screenshot could not be written, or --frames waited in vain (PresentedFrames).
    private static final int EXIT_NO_SCREENSHOT = 4;
    private static final long HTTP_WARM_UP_DELAY_MS = 1000;

    private final Object mLock = new Object();
    private Integer mEnd;           // the exit status once the run should end
    private boolean mUnavailable;   // the final UNAVAILABLE report arrived
    private boolean mLeftUnavailable;  // a state other than UNAVAILABLE was reported
    private boolean mDestroying;
    private volatile boolean mEntryScriptThrew;  // the run's status is then 1 at best
    private int mWidth = 1280;
    private int mHeight = 720;
    private Path mScreenshot;
    private Path mSubpackages;
    private Path mAudioOut;
    private volatile PresentedFrames mFrames;  // made before the game is constructed

    private RunGame() {
    }

    private static void usage(String why) {
        System.err.println("vantri run: " + why);
        System.err.println("usage: vantri run [--frames N] [--seconds S] [--size WxH] [--screenshot FILE.png]"
                + " [--subpackages DIR] [--option KEY=VALUE]... [--device FILE.json]"
                + " [--app-package FILE.zip] [--trust-store FILE [--trust-store-password PW]]"
                + " [--audio-out FILE.wav] <package-dir|package.zip>");
        System.exit(EXIT_USAGE);
    }

    private static String stateName(int state) {
        switch (state) {
            case GameSystemJNI.UNAVAILABLE: return "UNAVAILABLE";
            case GameSystemJNI.WAITING: return "WAITING";
            case GameSystemJNI.RUNNING: return "RUNNING";
            case GameSystemJNI.PLAYING: return "PLAYING";
            default: return "UNKNOWN(" + state + ")";
        }
    }

    public static void main(String[] args) throws Throwable {
        String packageDir = null;
        String coreAssets = System.getProperty("vantri.coreAssets");
        long frames = -1;
        double seconds = -1;
        Path deviceFile = null;
        String appPackage = "";
        List<String> extra = new ArrayList<>();
        RunGame runner = new RunGame();
        RunEnd.watchHostErrors(() -> runner.end(EXIT_DIED));
        for (int i = 0; i < args.length; ++i) {
            String a = args[i];
            boolean hasValue = i + 1 < args.length;
            try {
                if (a.equals("--frames") && hasValue) {
                    frames = Long.parseLong(args[++i]);
                    if (frames < 0) {
                        usage("--frames needs a count of 0 or more, got " + args[i]);
                    }
                } else if (a.equals("--seconds") && hasValue) {
                    seconds = Double.parseDouble(args[++i]);
                    if (!(seconds >= 0) || Double.isInfinite(seconds)) {
                        usage("--seconds needs a finite number of 0 or more, got " + args[i]);
                    }
                } else if (a.equals("--device") && hasValue) {
                    deviceFile = Paths.get(args[++i]);
                } else if (a.equals("--size") && hasValue) {
                    String[] wh = args[++i].split("x", -1);
                    if (wh.length != 2) {
                        usage("--size needs WxH, got '" + args[i] + "'");
                    }
                    runner.mWidth = Integer.parseInt(wh[0]);
                    runner.mHeight = Integer.parseInt(wh[1]);
                    if (runner.mWidth < 1 || runner.mHeight < 1) {
                        usage("--size needs a width and a height of 1 or more, got '" + args[i] + "'");
                    }
                } else if (a.equals("--screenshot") && hasValue) {
                    runner.mScreenshot = Paths.get(args[++i]).toAbsolutePath().normalize();
                } else if (a.equals("--audio-out") && hasValue) {
                    runner.mAudioOut = Paths.get(args[++i]).toAbsolutePath().normalize();
                } else if (a.equals("--subpackages") && hasValue) {
                    runner.mSubpackages = Paths.get(args[++i]).toAbsolutePath().normalize();
                } else if (a.equals("--core-assets") && hasValue) {
                    coreAssets = args[++i];
                } else if (a.equals("--app-package") && hasValue) {
                    appPackage = Paths.get(args[++i]).toAbsolutePath().normalize().toString();
                } else if (a.equals("--trust-store") && hasValue) {
                    System.setProperty("javax.net.ssl.trustStore", Paths.get(args[++i]).toAbsolutePath().toString());
                } else if (a.equals("--trust-store-password") && hasValue) {
                    System.setProperty("javax.net.ssl.trustStorePassword", args[++i]);
                } else if (a.equals("--option") && hasValue) {
                    String kv = args[++i];
                    int eq = kv.indexOf('=');
                    if (eq <= 0) {
                        usage("--option needs KEY=VALUE, got '" + kv + "'");
                    }
                    extra.add(kv.substring(0, eq));
                    extra.add(kv.substring(eq + 1));
                } else if (a.startsWith("--")) {
                    usage("unknown or incomplete option " + a);
                } else if (packageDir == null) {
                    packageDir = a;
                } else {
                    usage("one package directory only");
                }
            } catch (NumberFormatException e) {
                usage("bad number for " + a);
            }
        }
        if (packageDir == null) {
            usage("no package directory");
        }
        if (coreAssets == null) {
            usage("no core assets directory (--core-assets)");
        }
        if (frames == 0 || seconds == 0) {
            System.exit(EXIT_OK);
        }
        UiThread.begin("vantrijs_runtime");  // loads while the run is set up
        Path given = Paths.get(packageDir).toAbsolutePath().normalize();
        boolean zipped = Files.isRegularFile(given);
        if (!zipped && !Files.isRegularFile(given.resolve("game.js"))) {
            usage(given + " holds no game.js");
        }
        DeviceServices device = null;
        try {
            device = DeviceServices.load(deviceFile);
        } catch (IOException | IllegalArgumentException e) {
            usage("device file " + deviceFile + ": " + e.getMessage());
        }
        Path keptUser = null;
        try {
            keptUser = keptUserDataDir(extra);
        } catch (IOException e) {
            usage("user-data directory: " + e);
        }
        if (runner.mAudioOut != null) {
            String why = AudioOut.open(runner.mAudioOut.toString());
            if (why != null) {
                usage("--audio-out " + runner.mAudioOut + ": " + why);
            }
            // The header is complete throughout; this writes what a stream still held back.
            Runtime.getRuntime().addShutdownHook(new Thread(AudioOut::close, "vantri-audio-out"));
        }
        RunEnd.exit(runner.run(appPackage, given, zipped, Paths.get(coreAssets).toAbsolutePath().normalize(),
                frames, seconds, extra, keptUser, device));
    }

    /**
     * The user-data directory of the last --option that gives one (made when absent), its
     * options taken out of `extra`; null when none gives a directory.
     */
    private static Path keptUserDataDir(List<String> extra) throws IOException {
        String dir = null;
        for (int i = 0; i + 1 < extra.size(); i += 2) {
            if (extra.get(i).equals(USER_DATA_OPTION)) {
                dir = extra.get(i + 1);
            }
        }
        if (dir == null || dir.isEmpty()) {
            return null;  // an empty one stays in the options: the game refuses to start
        }
        for (int i = extra.size() - 2; i >= 0; i -= 2) {
            if (extra.get(i).equals(USER_DATA_OPTION)) {
                extra.subList(i, i + 2).clear();
            }
        }
        return Files.createDirectories(Paths.get(dir).toAbsolutePath().normalize());
    }

    private int run(String appPackage, Path given, boolean zipped, Path coreAssets, long frames, double seconds,
                    List<String> extra, Path keptUser, DeviceServices device) throws Throwable {
        Path scratch = ScratchDirectory.make("vantri-run-");
        RunEnd.atExit(() -> {
            if (Files.exists(scratch)) {
                deleteTree(scratch);  // an exit that does not come back here (a fatal error)
            }
        });
        try {
            Path pkg = given;
            if (zipped) {
                pkg = scratch.resolve("package");
                try {
                    PackageZip.unpack(given, pkg);
                } catch (IOException e) {
                    System.err.println("vantri run: " + given + " is not a package: " + e.getMessage());
                    return EXIT_USAGE;
                }
                if (!Files.isRegularFile(pkg.resolve("game.js"))) {
                    System.err.println("vantri run: " + given + " holds no game.js at its root");
                    return EXIT_USAGE;
                }
            }
            Path user = keptUser != null ? keptUser : Files.createDirectory(scratch.resolve("user"));
            Path temp = Files.createDirectory(scratch.resolve("temp"));
            Path config = pkg.resolve("game.json");
            if (!Files.isRegularFile(config)) {
                config = scratch.resolve("game.json");
                Files.write(config, "{}".getBytes(StandardCharsets.UTF_8));
            }
            List<String> options = new ArrayList<>(List.of(
                    "_rt_game_env_app_package_dir", pkg.toString(),
                    "_rt_game_env_entry_script_paths", "game.js",
                    "_rt_game_env_app_config_path", config.toString(),
                    USER_DATA_OPTION, user.toString(),
                    "_rt_game_env_app_temp_dir", temp.toString(),
                    "_rt_game_env_core_assets_dir", coreAssets.toString(),
                    "_rt_game_env_display_refresh_rate", "60",
                    "_rt_game_env_app_start_time", Long.toString(System.currentTimeMillis())));
            // Without a limit a new user's first save would fail.
            if (!hasKey(extra, STORAGE_LIMIT_OPTION)) {
                options.addAll(List.of(STORAGE_LIMIT_OPTION, STORAGE_LIMIT_MB));
            }
            options.addAll(extra);
            Path app = !appPackage.isEmpty() ? Paths.get(appPackage)
                    : CoreAssetsPackage.forRun(coreAssets, scratch.resolve("app.apk"));
            Path source = mSubpackages != null ? mSubpackages : Files.createDirectory(scratch.resolve("subpackages"));
            return drive(options.toArray(new String[0]), frames, seconds, user, device, app, pkg, source);
        } finally {
            deleteTree(scratch);
        }
    }

    // Whether a KEY, VALUE list names the key.
    private static boolean hasKey(List<String> keyValues, String key) {
        for (int i = 0; i + 1 < keyValues.size(); i += 2) {
            if (keyValues.get(i).equals(key)) {
                return true;
            }
        }
        return false;
    }

    private void end(int status) {
        RunEnd.gameEnded();
        PresentedFrames frames = mFrames;
        if (frames != null) {
            frames.close();
        }
        synchronized (mLock) {
            if (mEnd == null) {
                mEnd = status;
            }
            mLock.notifyAll();
        }
    }

    private int drive(String[] options, long frames, double seconds, Path user, DeviceServices device, Path app,
                      Path pkg, Path subpackages)
            throws Throwable {
        UiThread.start("vantrijs_runtime");
        String tooLarge = HeadlessView.sizeRefusal(mWidth, mHeight);
        if (tooLarge != null) {
            System.err.println("vantri run: " + tooLarge);
            return EXIT_USAGE;
        }
        GameSystemJNI game = new GameSystemJNI(new GameSystemJNI.Listener() {
            @Override
            public void onStateChanged(int state) {
                System.err.println("[vantri run] state " + stateName(state));
                RunEnd.gameState(stateName(state));
                synchronized (mLock) {
                    if (state == GameSystemJNI.UNAVAILABLE) {
                        mUnavailable = true;
                        mLock.notifyAll();
                    } else {
                        mLeftUnavailable = true;
                    }
                }
            }

            @Override
            public void onStateChangeFailure(int state, String text) {
                System.err.println("[vantri run] " + text);
                if (!mDestroying) {
                    end(EXIT_START_FAILED);
                }
            }

            @Override
            public void onQueryExit(String text) {
                System.out.println(text != null ? text : "");
                System.out.flush();
                end(EXIT_OK);
            }

            @Override
            public void onEntryScriptError(String text) {
                System.err.println("[vantri run] uncaught error in an entry script: " + text
                        + " (the game goes on; the run ends with status 1)");
                mEntryScriptThrew = true;
            }

            @Override
            public void onFatalError(String text) {
                System.err.println("[vantri run] fatal error: " + text);
                end(EXIT_DIED);
            }

            @Override
            public boolean onConsoleMessage(int source, String method, String message) {
                ConsoleLines.print(source, method, message);
                return true;
            }
        });
        DebugView debugView = new DebugView();
        GameAudioSessionJNI audioSession = new GameAudioSessionJNI();
        boolean[] started = new boolean[1];
        ModuleHttpClientJNI[] http = new ModuleHttpClientJNI[1];
        HeadlessView[] view = new HeadlessView[1];
        ModuleRuntimeSubpackageJNI[] subpackage = new ModuleRuntimeSubpackageJNI[1];
        long deadline = seconds > 0 ? System.nanoTime() + (long) (seconds * 1e9) : Long.MAX_VALUE;
        mFrames = new PresentedFrames(frames, deadline, System.nanoTime());
        UiThread.runSync(() -> {
            if (!game.construct(new Context(), app.toString(), options)) {
                System.err.println("[vantri run] the game's script thread did not start");
                return;
            }
            new ModuleRuntimeSystemInfoJNI(mWidth, mHeight).nativeCreate(game.handle());
            http[0] = new ModuleHttpClientJNI(game.handle());
            http[0].create();
            device.attach(game.handle(), user);
            audioSession.create(game.handle());
            debugView.attach(game.handle());
            subpackage[0] = new ModuleRuntimeSubpackageJNI(game.handle(), pkg.toString(), subpackages.toString());
            subpackage[0].create();
            view[0] = new HeadlessView(game.handle(), (count, presentedFrames) -> {
                PresentedFrames counted = mFrames;
                if (counted != null && counted.presented(System.nanoTime())) {
                    if (mScreenshot != null) {
                        FrameCapture.keep(game.handle(), false);  // this frame is the last one kept
                    }
                    end(EXIT_OK);
                }
            });
            if (!view[0].attach(mWidth, mHeight)) {
                System.err.println("[vantri run] the game view could not be made");
                return;
            }
            view[0].surface(mWidth, mHeight);
            if (mScreenshot != null) {
                FrameCapture.keep(game.handle(), true);
            }
            started[0] = game.create(options) && game.start(null) && game.play();
            if (started[0]) {
                // The shared HTTP client (the trust store is set by now) is made once the game
                // has played a while: its making, TLS set-up included, then competes with no step
                // of the start (nor of the end of a game that ends at once). A game that sends
                // sooner makes it with its first request.
                UiThread.handler().postDelayed(HttpTransport::warmUp, HTTP_WARM_UP_DELAY_MS);
                device.started();
            }
        });
        if (!started[0]) {
            end(EXIT_START_FAILED);
        }
        synchronized (mLock) {
            while (mEnd == null) {
                long now = System.nanoTime();
                long left = deadline - now;
                if (left <= 0) {
                    RunEnd.gameEnded();
                    mEnd = EXIT_OK;
                    break;
                }
                switch (mFrames.check(now)) {
                    case NOTICE:
                        System.err.println("[vantri run] no frame presented after "
                                + PresentedFrames.NOTICE_NS / 1_000_000_000L + " s: the game has drawn nothing");
                        break;
                    case IDLE:
                        System.err.println("[vantri run] no frame presented for "
                                + PresentedFrames.IDLE_LIMIT_NS / 1_000_000_000L + " s: the run ends");
                        mEnd = EXIT_NO_SCREENSHOT;
                        break;
                    default:
                        break;
                }
                if (mEnd != null) {
                    break;
                }
                mLock.wait(Math.max(1, Math.min(left / 1000000, 1000)));
            }
        }
        mFrames.close();
        if (mScreenshot != null && game.handle() != 0 && mEnd != EXIT_START_FAILED) {
            String why = FrameCapture.writePng(game.handle(), mScreenshot.toString());
            if (why != null) {
                System.err.println("[vantri run] no screenshot: " + why);
                if (mEnd == EXIT_OK) {
                    mEnd = EXIT_NO_SCREENSHOT;
                }
            } else {
                System.err.println("[vantri run] screenshot " + mScreenshot);
            }
        }
        if (view[0] != null) {
            System.err.println("[vantri run] frames presented " + mFrames.count());
        }
        if (game.handle() != 0) {
            RunEnd.stage("stopping and destroying the game");
            UiThread.runSync(() -> {
                mDestroying = true;
                game.stop(null);
                game.destroy();
            });
            RunEnd.stage("waiting for the final state");
            long until = System.nanoTime() + 5_000_000_000L;
            synchronized (mLock) {
                // A game that never left UNAVAILABLE (its create failed) reports nothing more.
                while (mLeftUnavailable && !mUnavailable && System.nanoTime() < until) {
                    mLock.wait(100);
                }
            }
            RunEnd.stage("destructing the game");
            UiThread.runSync(() -> {
                debugView.detach();
                if (http[0] != null) {
                    http[0].destroy();
                }
                device.detach();
                audioSession.destroy();
                if (view[0] != null) {
                    view[0].detach();
                }
                if (subpackage[0] != null) {
                    subpackage[0].destroy();
                }
                game.destruct();
            });
        }
        if (mAudioOut != null) {
            AudioOut.close();
            System.err.println("[vantri run] audio " + mAudioOut);
        }
        return mEntryScriptThrew && mEnd == EXIT_OK ? EXIT_START_FAILED : mEnd;
    }

    private static void deleteTree(Path root) {
        ScratchTree.remove(root);
    }
}
