package com.vantri.game.desktop;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * The application package a device would hand the runtime, made by the desktop host from its
 * core assets: a zip file whose "assets" folder holds them, so that "rt-assets:/" serves them.
 *
 * <pre>
 *   Path apk = CoreAssetsPackage.make(Paths.get("host/assets"), scratch.resolve("app.apk"));
 *   Path apk = CoreAssetsPackage.forRun(Paths.get("host/assets"), scratch.resolve("app.apk"));
 * </pre>
 *
 * forRun takes the package the build made of the same assets (the JVM property
 * vantri.coreAssetsPackage, which the run command sets) when it is newer than every file of
 * theirs, and makes one otherwise.
 */
public final class CoreAssetsPackage {
    private static final String BUILT_PROPERTY = "vantri.coreAssetsPackage";

    private CoreAssetsPackage() {}

    /** The built package when it is there and up to date, else one made at target. */
    public static Path forRun(Path coreAssets, Path target) throws IOException {
        String built = System.getProperty(BUILT_PROPERTY);
        if (built != null && !built.isEmpty()) {
            File zip = new File(built);
            if (zip.isFile() && newerThanAll(zip.lastModified(), coreAssets.toFile())) {
                return zip.toPath();
            }
        }
        return make(coreAssets, target);
    }

    private static boolean newerThanAll(long time, File dir) {
        File[] entries = dir.listFiles();
        if (entries == null) {
            return false;
        }
        for (File f : entries) {
            if (f.lastModified() >= time || (f.isDirectory() && !newerThanAll(time, f))) {
                return false;
            }
        }
        return true;
    }

    /** Writes the package to target (replacing nothing: target must not exist yet). */
    public static Path make(Path coreAssets, Path target) throws IOException {
        List<Path> files = new ArrayList<>();
        try (Stream<Path> walk = Files.walk(coreAssets)) {
            walk.filter(Files::isRegularFile).sorted().forEach(files::add);
        }
        try (OutputStream out = Files.newOutputStream(target, java.nio.file.StandardOpenOption.CREATE_NEW);
             ZipOutputStream zip = new ZipOutputStream(out)) {
            for (Path f : files) {
                StringBuilder name = new StringBuilder("assets");
                for (Path part : coreAssets.relativize(f)) {
                    name.append('/').append(part);
                }
                zip.putNextEntry(new ZipEntry(name.toString()));
                Files.copy(f, zip);
                zip.closeEntry();
            }
        }
        return target;
    }
}
