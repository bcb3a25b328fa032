#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbox2d-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
  libboost-dev libboost-system-dev libboost-context-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libutfcpp-dev
  libnotify-dev
  libsecret-1-dev
  fonts-dejavu-core
  clang-format clang libclang-rt-14-dev
  xvfb xauth
  libpq-dev nginx-light curl python3
)
# Wanted, not needed: without them the tests that use them say so and are skipped. The PostgreSQL
# server runs the game server's tests a second time on PostgreSQL.
optional=(postgresql)
# `--bench` adds what the load benchmarks drive and compare against.
if [ "${1:-}" = "--bench" ]; then
  packages+=(wrk nginx-light curl nghttp2-client)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

missing_optional=()
for p in "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing_optional+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]} ${missing_optional[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
elif [ ${#missing[@]} -eq 0 ]; then
  echo "warning: cannot install ${missing_optional[*]} (neither root nor sudo): the tests that need them are skipped" >&2
  exit 0
else
  echo "error: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" ||
    echo "warning: cannot install ${missing_optional[*]}: the tests that need them are skipped" >&2
fi
