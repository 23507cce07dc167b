# Shared by the packaging and install checks (sourced, not run): a scratch folder removed
# at exit, failures counted by fail, and need for a tool the check cannot do without.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
}
