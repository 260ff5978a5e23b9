# Sourced by the benchmark scripts: the CPU a process has used, from the scheduler's own count
# (finer than ticks).

# CPU time in ns of every thread of PID so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
