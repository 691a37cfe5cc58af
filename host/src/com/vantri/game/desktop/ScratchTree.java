package com.vantri.game.desktop;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.SecureDirectoryStream;
import java.nio.file.attribute.BasicFileAttributeView;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Removes a run's scratch directory and everything below it, however deep.
 *
 * <pre>
 *   ScratchTree.remove(scratch);   // false (reported on stderr) when something is left
 * </pre>
 *
 * Every entry is handled relative to its directory's descriptor (openat, unlinkat, renameat), so
 * a tree deeper than a path can name goes as any other, and links are removed, never followed.
 * At most {@link #MAX_OPEN} directories are open at a time: a directory found deeper is first
 * moved up to the top of the scratch directory and removed from there afterwards.
 */
final class ScratchTree {
    private static final int MAX_OPEN = 32;
    private static final LinkOption NOFOLLOW = LinkOption.NOFOLLOW_LINKS;

    private final SecureDirectoryStream<Path> mTop;
    private final ArrayDeque<Path> mMovedUp = new ArrayDeque<>();
    private long mMoves;
    private IOException mFirstFailure;

    private ScratchTree(SecureDirectoryStream<Path> top) {
        mTop = top;
    }

    static boolean remove(Path root) {
        IOException failure;
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(root)) {
            if (!(stream instanceof SecureDirectoryStream)) {
                return removeByPath(root);
            }
            ScratchTree tree = new ScratchTree((SecureDirectoryStream<Path>) stream);
            tree.clear(tree.mTop, 1);
            while (!tree.mMovedUp.isEmpty()) {
                Path name = tree.mMovedUp.pop();
                tree.clearBelow(tree.mTop, name, 1);
            }
            failure = tree.mFirstFailure;
        } catch (NoSuchFileException e) {
            return true;
        } catch (IOException e) {
            failure = e;
        }
        if (failure == null) {
            try {
                Files.delete(root);
                return true;
            } catch (IOException e) {
                failure = e;
            }
        }
        System.err.println("[vantri run] could not remove " + root + ": " + failure);
        return false;
    }

    // Removes every entry of dir (open `depth` levels below the top).
    private void clear(SecureDirectoryStream<Path> dir, int depth) {
        List<Path> names = new ArrayList<>();
        try {
            for (Path p : dir) {
                names.add(p.getFileName());
            }
        } catch (RuntimeException e) {
            fail(new IOException(e));
            return;
        }
        for (Path name : names) {
            try {
                boolean directory = dir.getFileAttributeView(name, BasicFileAttributeView.class, NOFOLLOW)
                        .readAttributes().isDirectory();
                if (!directory) {
                    dir.deleteFile(name);
                } else if (depth >= MAX_OPEN) {
                    Path up = Paths.get(".vantri-scratch-" + mMoves++);
                    dir.move(name, mTop, up);
                    mMovedUp.push(up);
                } else {
                    clearBelow(dir, name, depth);
                }
            } catch (NoSuchFileException e) {
                // gone meanwhile
            } catch (IOException e) {
                fail(e);
            }
        }
    }

    // Removes the directory name of dir with everything below it.
    private void clearBelow(SecureDirectoryStream<Path> dir, Path name, int depth) {
        try {
            try (SecureDirectoryStream<Path> child = dir.newDirectoryStream(name, NOFOLLOW)) {
                clear(child, depth + 1);
            }
            dir.deleteDirectory(name);
        } catch (NoSuchFileException e) {
            // gone meanwhile
        } catch (IOException e) {
            fail(e);
        }
    }

    private void fail(IOException e) {
        if (mFirstFailure == null) {
            mFirstFailure = e;
        }
    }

    // Where the platform has no descriptor-relative directories: by path, deepest first.
    private static boolean removeByPath(Path root) {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            return true;
        } catch (IOException | RuntimeException e) {
            System.err.println("[vantri run] could not remove " + root + ": " + e);
            return false;
        }
    }
}
