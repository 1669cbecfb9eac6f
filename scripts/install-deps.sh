#!/usr/bin/env bash
# Installs every Debian package Hexvane needs to build, test and run, when missing.
# Safe to run again: packages already present are left alone. Needs root for apt-get.
set -euo pipefail

packages=(
  # tool chain
  g++ cmake ninja-build pkg-config git
  # tests and benchmarks; openssl makes the certificates of the https tests
  googletest libgtest-dev libgmock-dev libbenchmark-dev openssl
  # a standard CSV reader for the tests of exported files
  python3
  # readers of published reports in the tests: workbooks and RTF documents; openpyxl drops a
  # workbook's pictures unless Pillow is there to read them
  python3-openpyxl python3-pil unrtf
  # a second reader of the local cube zip files, to check their AES-256 encryption
  p7zip-full
  # engine, providers, publishing, local cubes
  libsqlite3-dev libcurl4-openssl-dev libpugixml-dev libexpat1-dev libzip-dev libxlsxwriter-dev xz-utils
  # the certificate verification codes that libcurl reports (libcurl only suggests it)
  libssl-dev
  # the system's certificate store, which libcurl only recommends: without it every https
  # connection fails
  ca-certificates
  # hexvane-server: HTTP, password hashes
  libmicrohttpd-dev libcrypt-dev
  # the desktop program
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6svg6 libgl1-mesa-dev
  # the chart: Qt Charts finds its OpenGL modules through this; giflib writes GIF exports
  libqt6opengl6-dev libgif-dev
  adwaita-icon-theme fonts-dejavu-core
  # handing reports and views to the mail client and opening them with their program
  xdg-utils
  # checks of the installed program: its desktop entry, file types and manual pages
  desktop-file-utils shared-mime-info man-db
  # XMLA interoperability tests: the olap4j driver as a client of hexvane-server, and
  # Mondrian's XMLA servlet in Jetty over SQLite as a server for Hexvane, with what they load
  default-jdk-headless libolap4j-java libmondrian-java libjetty9-java libxerial-sqlite-jdbc-java
  liblog4j1.2-java libcommons-collections3-java libcommons-dbcp-java libcommons-pool-java
  libcommons-logging-java libcommons-io-java libcommons-lang3-java libcommons-vfs-java
  libcommons-math-java libxerces2-java libservlet-api-java cup
  libeigenbase-farrago-java libeigenbase-resgen-java
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
