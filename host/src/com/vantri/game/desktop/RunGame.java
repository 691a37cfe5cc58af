package com.vantri.game.desktop;

import android.content.Context;
import com.vantri.game.GameAudioSessionJNI;
import com.vantri.game.GameSystemJNI;
import com.vantri.game.ModuleHttpClientJNI;
import com.vantri.game.ModuleRuntimeSystemInfoJNI;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * The desktop host's command line: runs one game package through its states.
 *
 * <pre>
 *   java -Djava.library.path=... -cp vantri_host.jar com.vantri.game.desktop.RunGame \
 *       --core-assets host/assets [--frames N] [--seconds S] [--option KEY=VALUE]... \
 *       [--device FILE.json] [--app-package FILE.zip] \
 *       [--trust-store FILE [--trust-store-password PW]] PACKAGE
 * </pre>
 *
 * PACKAGE is a directory or a zip file (a device's package bundle) with game.js at its root; a
 * zip is unpacked into the run's scratch directory first (PackageZip). Builds the launch options (the package directory, the entry script game.js, the game
 * configuration game.json when present, fresh user-data and temporary directories, the core
 * assets, a storage limit of 200 MB unless --option gives one), then constructs, creates,
 * starts and plays the game; --app-package names the application package, a zip archive whose
 * assets folder the game reads as "rt-assets:/". A user-data directory given with --option
 * _rt_game_env_app_user_data_dir=DIR (the last one counts) is kept instead: made when absent
 * and never removed, so that local storage and files last from run to run. The
 * device services are fed from the device file (DeviceServices). Ends at the first of: the
 * frame or time budget, the game asking to exit (the reason goes to stdout), a failed start (an
 * entry script that is missing, does not compile or throws: the reason goes to stderr), a fatal
 * error. Exit status 0 when the budget ends or the game exits, 1 when the game fails to start,
 * 3 when it dies, 2 for a bad command line. Every console line of the game and of its worker
 * goes to stdout from the engine's console path, at once and in order (console.log('text'), a
 * worker's after "[worker] "); state reports and the log go to stderr. The game's HTTP goes
 * through ModuleHttpClientJNI; --trust-store names the JVM's trust store for HTTPS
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

    private final Object mLock = new Object();
    private Integer mEnd;           // the exit status once the run should end
    private boolean mUnavailable;   // the final UNAVAILABLE report arrived
    private boolean mDestroying;
    private final String mAppPackage;  // the application package's path, or ""

    private RunGame(String appPackage) {
        mAppPackage = appPackage;
    }

    private static void usage(String why) {
        System.err.println("vantri run: " + why);
        System.err.println("usage: vantri run [--frames N] [--seconds S] [--option KEY=VALUE]... [--device FILE.json]"
                + " [--app-package FILE.zip] [--trust-store FILE [--trust-store-password PW]]"
                + " <package-dir|package.zip>");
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
        System.exit(new RunGame(appPackage).run(given, zipped, Paths.get(coreAssets).toAbsolutePath().normalize(),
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

    private int run(Path given, boolean zipped, Path coreAssets, long frames, double seconds, List<String> extra,
                    Path keptUser, DeviceServices device) throws Throwable {
        Path scratch = Files.createTempDirectory("vantri-run-");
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
                    "_rt_game_env_app_start_time", Long.toString(System.currentTimeMillis())));
            // Without a limit a new user's first save would fail.
            if (!hasKey(extra, STORAGE_LIMIT_OPTION)) {
                options.addAll(List.of(STORAGE_LIMIT_OPTION, STORAGE_LIMIT_MB));
            }
            options.addAll(extra);
            return drive(options.toArray(new String[0]), frames, seconds, user, device);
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
        synchronized (mLock) {
            if (mEnd == null) {
                mEnd = status;
            }
            mLock.notifyAll();
        }
    }

    private int drive(String[] options, long frames, double seconds, Path user, DeviceServices device)
            throws Throwable {
        UiThread.start("vantrijs_runtime");
        GameSystemJNI game = new GameSystemJNI(new GameSystemJNI.Listener() {
            @Override
            public void onStateChanged(int state) {
                System.err.println("[vantri run] state " + stateName(state));
                if (state == GameSystemJNI.UNAVAILABLE) {
                    synchronized (mLock) {
                        mUnavailable = true;
                        mLock.notifyAll();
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
            public void onFatalError(String text) {
                System.err.println("[vantri run] fatal error: " + text);
                end(EXIT_DIED);
            }

            @Override
            public boolean onConsoleMessage(int source, String method, String message) {
                String line = (source == GameSystemJNI.CONSOLE_WORKER ? "[worker] " : "") + "console." + method
                        + "('" + message + "')";
                PrintStream out = System.out;
                synchronized (out) {
                    out.println(line);
                    out.flush();
                }
                return true;
            }
        });
        DebugView debugView = new DebugView();
        GameAudioSessionJNI audioSession = new GameAudioSessionJNI();
        boolean[] started = new boolean[1];
        ModuleHttpClientJNI[] http = new ModuleHttpClientJNI[1];
        UiThread.runSync(() -> {
            if (!game.construct(new Context(), mAppPackage, options)) {
                System.err.println("[vantri run] the game's script thread did not start");
                return;
            }
            new ModuleRuntimeSystemInfoJNI().nativeCreate(game.handle());
            http[0] = new ModuleHttpClientJNI(game.handle());
            http[0].create();
            device.attach(game.handle(), user);
            audioSession.create(game.handle());
            debugView.attach(game.handle());
            started[0] = game.create(options) && game.start(null) && game.play();
            if (started[0]) {
                device.started();
            }
        });
        if (!started[0]) {
            end(EXIT_START_FAILED);
        } else if (frames > 0 && seconds < 0) {
            // Frames are counted once the frame cycle presents them; until then the frame
            // budget ends the run right after the start.
            System.err.println("[vantri run] no frame cycle yet: --frames ends the run after the start");
            end(EXIT_OK);
        }
        long deadline = seconds > 0 ? System.nanoTime() + (long) (seconds * 1e9) : Long.MAX_VALUE;
        synchronized (mLock) {
            while (mEnd == null) {
                long left = deadline - System.nanoTime();
                if (left <= 0) {
                    mEnd = EXIT_OK;
                    break;
                }
                mLock.wait(Math.max(1, Math.min(left / 1000000, 1000)));
            }
        }
        if (game.handle() != 0) {
            UiThread.runSync(() -> {
                mDestroying = true;
                game.stop(null);
                game.destroy();
            });
            long until = System.nanoTime() + 5_000_000_000L;
            synchronized (mLock) {
                while (!mUnavailable && System.nanoTime() < until) {
                    mLock.wait(100);
                }
            }
            UiThread.runSync(() -> {
                debugView.detach();
                if (http[0] != null) {
                    http[0].destroy();
                }
                device.detach();
                audioSession.destroy();
                game.destruct();
            });
        }
        return mEnd;
    }

    private static void deleteTree(Path root) {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            System.err.println("[vantri run] could not remove " + root + ": " + e.getMessage());
        }
    }
}
