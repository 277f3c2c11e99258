#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tools, the backend and the tests need, when any is missing.
# (postgresql, chromium, wrk, nginx, curl, iproute2 (ss), procps (ps) and python3 serve the backend's tests,
# load scripts and local stack: a throwaway database cluster and a replica, the live-operations page in a
# real browser, the load generator, the proxy, and the checks of what runs and listens; sqlite3 lets the
# kill test look into a save store.)
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libx11-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libssl-dev libicu-dev zlib1g-dev
  libcurl4-openssl-dev libcpp-httplib-dev libspdlog-dev libcli11-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core clang-format clang-tidy
  clang libclang-rt-14-dev
  xvfb xauth time sqlite3
  postgresql chromium wrk openssl nginx curl iproute2 procps python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
