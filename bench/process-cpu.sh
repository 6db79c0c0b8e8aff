# Sourced by the CPU benchmarks (window-cpu.sh, win32-cpu.sh): a process's CPU and peak memory,
# as the kernel counts them in /proc.
hz=$(getconf CLK_TCK)

# ticks PID: the process's user and system CPU so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# peak_kib PID: the process's peak resident set (VmHWM), in KiB.
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# share T0 T1 W0 W1: the ticks from T0 to T1 as a share of one core over the wall clock's seconds
# from W0 to W1.
share() {
    awk -v a="$1" -v b="$2" -v w0="$3" -v w1="$4" -v hz="$hz" \
        'BEGIN { printf "%.4f", (b - a) / hz / (w1 - w0) }'
}
