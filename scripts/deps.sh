#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says how to.
# Sourced by run.sh and test.sh; BOCCE_SKIP_DEPS=1 skips the check.
BOCCE_PACKAGES=(
  g++ cmake ninja-build pkg-config git lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libprotobuf-dev protobuf-compiler
  libbullet-dev
  libboost-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  nlohmann-json3-dev locales
  libsqlite3-dev
  libzip-dev
  libpng-dev libjpeg62-turbo-dev
  clang libclang-rt-14-dev
)

bocce_install_deps() {
  [ "${BOCCE_SKIP_DEPS:-0}" = "1" ] && return 0
  local missing=()
  for p in "${BOCCE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && { bocce_comma_locale; return 0; }
  local cmd="apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get update && sudo $cmd" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $cmd >/dev/null || return 1
  bocce_comma_locale
}

# The number-formatting tests run under a locale whose decimal separator is a
# comma; Debian ships none generated. Only a warning without root: the game
# itself does not need it.
bocce_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "No de_DE.UTF-8 locale (a test needs it). Run: sudo sh -c \"echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen\"" >&2
    return 0
  fi
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null || echo "locale-gen failed: the de_DE.UTF-8 locale is missing" >&2
}
