package com.vantri.game.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Enumeration;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Unpacks a zipped game package (game.js at the archive's root) into a fresh directory, as a
 * device unpacks its package bundle.
 *
 * <pre>
 *   PackageZip.unpack(Paths.get("game.zip"), scratch.resolve("package"));  // IOException: why not
 * </pre>
 *
 * Entries that are absolute, climb out of the target or name a path twice are refused, and so
 * is an archive that unpacks to more than {@link #MAX_BYTES} bytes or {@link #MAX_ENTRIES}
 * entries; files are created new (never through a link) and only regular files and folders
 * come out.
 */
public final class PackageZip {
    public static final long MAX_BYTES = 1L << 30;
    public static final int MAX_ENTRIES = 100_000;

    private PackageZip() {}

    public static void unpack(Path zip, Path target) throws IOException {
        Files.createDirectory(target);
        Path root = target.toRealPath();
        long total = 0;
        int count = 0;
        try (ZipFile file = new ZipFile(zip.toFile())) {
            Enumeration<? extends ZipEntry> entries = file.entries();
            byte[] buffer = new byte[65536];
            while (entries.hasMoreElements()) {
                ZipEntry entry = entries.nextElement();
                if (++count > MAX_ENTRIES) {
                    throw new IOException("more than " + MAX_ENTRIES + " entries");
                }
                String name = entry.getName();
                if (name.isEmpty() || name.startsWith("/") || name.contains("\\") || name.indexOf('\0') >= 0) {
                    throw new IOException("entry '" + name + "' is not a relative path");
                }
                Path out = root.resolve(name).normalize();
                if (!out.startsWith(root) || out.equals(root)) {
                    throw new IOException("entry '" + name + "' lies outside the package");
                }
                // Every folder on the way is one this unpacking made: never a link.
                for (Path p = out.getParent(); !p.equals(root); p = p.getParent()) {
                    if (Files.isSymbolicLink(p) || (Files.exists(p, LinkOption.NOFOLLOW_LINKS)
                            && !Files.isDirectory(p, LinkOption.NOFOLLOW_LINKS))) {
                        throw new IOException("entry '" + name + "' goes through a file");
                    }
                }
                if (entry.isDirectory()) {
                    Files.createDirectories(out);
                    continue;
                }
                Files.createDirectories(out.getParent());
                try (InputStream in = file.getInputStream(entry);
                        OutputStream os = Files.newOutputStream(out, StandardOpenOption.CREATE_NEW,
                                StandardOpenOption.WRITE)) {
                    int n;
                    while ((n = in.read(buffer)) > 0) {
                        total += n;
                        if (total > MAX_BYTES) {
                            throw new IOException("it unpacks to more than " + MAX_BYTES + " bytes");
                        }
                        os.write(buffer, 0, n);
                    }
                } catch (java.nio.file.FileAlreadyExistsException e) {
                    throw new IOException("entry '" + name + "' names a path twice");
                }
            }
        } catch (java.util.zip.ZipException e) {
            throw new IOException(e.getMessage() != null ? e.getMessage() : "not a zip file");
        }
    }
}
