#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; does nothing when all are there.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libpng-dev libgtest-dev googletest tmux locales console-setup-linux
  libsdl2-dev libxtst-dev xvfb libxml2-utils dpkg-dev man-db ccache clang libclang-rt-dev
  pybind11-dev python3-dev python3-numpy python3-pytest libcairo2-dev libfontconfig-dev fonts-dejavu-core
  poppler-utils chromium slurm-wlm munge parallel)
[ "${1:-}" = "--bench" ] && packages+=(libbenchmark-dev libfftw3-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
