package com.vantri.game.desktop;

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
 * </pre>
 */
public final class CoreAssetsPackage {
    private CoreAssetsPackage() {}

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
