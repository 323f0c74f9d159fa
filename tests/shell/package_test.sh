#!/usr/bin/env bash
# The Debian package of this build: cpack makes it, its dependencies are run-time libraries only,
# it carries the program's version, and unpacked into a scratch root (dpkg -x) it runs a canal
# in a working directory its --init prepares.
# Usage: package_test.sh BINARY SOURCE_DIR
set -u
build_dir=$(dirname "$(realpath "$1")")
if ! command -v cpack >/dev/null 2>&1 || ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIP: cpack or dpkg-deb missing"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -20 "$work/cpack.log")"
deb=$(ls "$work"/out/telvanor_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made: $(tail -5 "$work/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libc6*) ;; *) fail "the package does not depend on libc6: $depends" ;; esac
case "$depends" in *zlib1g*) ;; *) fail "the package does not depend on zlib: $depends" ;; esac
# cairo and fontconfig are loaded only when a report figure is drawn, yet are needed all the same,
# and so is the font the figures are drawn in.
for library in libcairo2 libfontconfig1 fonts-dejavu-core; do
  case "$depends" in *"$library"*) ;; *) fail "the package does not depend on $library: $depends" ;; esac
done
case "$depends" in *-dev*) fail "the package depends on a development package: $depends" ;; esac
version=$(dpkg-deb -f "$deb" Version)
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
telvanor="$root/usr/bin/telvanor"
"$telvanor" --version | grep -q "^telvanor $version " || fail "package version $version, program says $("$telvanor" --version)"
[ -f "$root/usr/share/man/man1/telvanor.1" ] || [ -f "$root/usr/share/man/man1/telvanor.1.gz" ] || fail "no manual page"

cd "$work" || exit 1
"$telvanor" --init study >/dev/null 2>"$work/init.err" || fail "--init: $(cat "$work/init.err")"
cd study || exit 1
"$telvanor" --run QAM16 --results r.csv >run.out 2>run.err || fail "--run QAM16: $(cat run.err)"
grep -q '"Coherent demodulation"' r.csv || fail "no results of the demodulation"
echo "PASS"
