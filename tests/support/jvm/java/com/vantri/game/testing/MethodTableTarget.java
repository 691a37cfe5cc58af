package com.vantri.game.testing;

/** The host class of the method-table tests (Probe.methodTable*): a counter, a name, a refusal. */
public final class MethodTableTarget {
    private int total;

    public void _add(int n) {
        total += n;
    }

    public int _total() {
        return total;
    }

    public static String _name() {
        return "target";
    }

    public void _refuse() {
        throw new IllegalStateException("refused by the target");
    }
}
