package com.vantri.game.desktop;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;

/**
 * A run's scratch directory: new in the system's temporary folder, this user's alone (0700),
 * under an unpredictable name of 64 bits from the kernel's random source (read directly: the
 * JDK's temporary directories draw theirs from its security providers, whose loading is a
 * noticeable part of a run's start).
 *
 * <pre>
 *   Path scratch = ScratchDirectory.make("vantri-run-");
 * </pre>
 */
final class ScratchDirectory {
    private ScratchDirectory() {}

    static Path make(String prefix) throws IOException {
        Path tmp = Paths.get(System.getProperty("java.io.tmpdir", "/tmp"));
        byte[] bits = new byte[8];
        for (int attempt = 0; ; ++attempt) {
            try (FileInputStream random = new FileInputStream("/dev/urandom")) {
                for (int n = 0; n < bits.length; ) {
                    int got = random.read(bits, n, bits.length - n);
                    if (got < 0) {
                        throw new IOException("/dev/urandom ended");
                    }
                    n += got;
                }
            }
            long v = 0;
            for (byte b : bits) {
                v = (v << 8) | (b & 0xff);
            }
            try {
                return Files.createDirectory(tmp.resolve(prefix + Long.toUnsignedString(v, 36)),
                        PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            } catch (FileAlreadyExistsException e) {
                if (attempt >= 8) {
                    throw e;
                }
            }
        }
    }
}
