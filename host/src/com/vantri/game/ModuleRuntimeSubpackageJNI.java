package com.vantri.game;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

/**
 * The host's sub-package module. The library asks it to fetch a sub-package that the game
 * package does not hold yet; it answers with progress, then failure or success.
 *
 * <pre>
 *   ModuleRuntimeSubpackageJNI sub = new ModuleRuntimeSubpackageJNI(game.handle(), "/games/a", "/cache/a");
 *   sub.create();     // the library may ask from now on
 *   ...
 *   sub.destroy();
 * </pre>
 *
 * The desktop host "fetches" by copying the folder named by the root from a source directory
 * into the game package directory, on a thread of its own, reporting the bytes copied after
 * each file. A root that leaves either directory, or that the source lacks, fails.
 */
public class ModuleRuntimeSubpackageJNI {
    static {
        NativeInit();
    }

    private final long mHandle;
    private final Path mPackageDir;
    private final Path mSourceDir;

    public ModuleRuntimeSubpackageJNI(long handle, String packageDir, String sourceDir) {
        mHandle = handle;
        mPackageDir = Paths.get(packageDir).toAbsolutePath().normalize();
        mSourceDir = Paths.get(sourceDir).toAbsolutePath().normalize();
    }

    public void create() {
        nativeCreate(mHandle);
    }

    public void destroy() {
        nativeDestroy(mHandle);
    }

    /** Called by the library on the game's script thread. */
    void _loadSubpackage(String name, String root) {
        Thread t = new Thread(() -> fetch(name, root), "subpackage-" + name);
        t.setDaemon(true);
        t.start();
    }

    private void fetch(String name, String root) {
        Path from = mSourceDir.resolve(root).normalize();
        Path to = mPackageDir.resolve(root).normalize();
        if (!from.startsWith(mSourceDir) || !to.startsWith(mPackageDir) || !Files.exists(from)) {
            nativeOnLoadSubpackageFailure(mHandle, name, "loadSubpackage:fail " + root + " is not at the source");
            return;
        }
        try {
            List<Path> files = new ArrayList<>();
            try (Stream<Path> walk = Files.walk(from)) {
                walk.filter(Files::isRegularFile).forEach(files::add);
            }
            long expected = 0;
            for (Path f : files) {
                expected += Files.size(f);
            }
            long written = 0;
            nativeOnLoadSubpackageProgress(mHandle, name, 0, expected);
            for (Path f : files) {
                Path target = to.resolve(from.relativize(f)).normalize();
                Files.createDirectories(target.getParent());
                Files.copy(f, target, StandardCopyOption.REPLACE_EXISTING);
                written += Files.size(f);
                nativeOnLoadSubpackageProgress(mHandle, name, (int) Math.min(written, Integer.MAX_VALUE), expected);
            }
            nativeOnLoadSubpackageSuccess(mHandle, name, root);
        } catch (IOException e) {
            nativeOnLoadSubpackageFailure(mHandle, name, "loadSubpackage:fail " + e.getMessage());
        }
    }

    private static native void NativeInit();

    private native void nativeCreate(long handle);

    private native void nativeDestroy(long handle);

    private native void nativeOnLoadSubpackageProgress(long handle, String name, int written, long expected);

    private native void nativeOnLoadSubpackageFailure(long handle, String name, String errMsg);

    private native void nativeOnLoadSubpackageSuccess(long handle, String name, String root);
}
