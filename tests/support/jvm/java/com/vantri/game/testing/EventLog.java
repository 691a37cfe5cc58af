package com.vantri.game.testing;

import java.util.ArrayList;
import java.util.List;

/** The events a recorder heard, from any thread, handed over (and forgotten) by take(). */
final class EventLog {
    private final List<String> mEvents = new ArrayList<>();

    synchronized void add(String event) {
        mEvents.add(event);
    }

    /** The events since the last call. */
    synchronized String[] take() {
        String[] out = mEvents.toArray(new String[0]);
        mEvents.clear();
        return out;
    }
}
