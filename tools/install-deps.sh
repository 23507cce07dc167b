#!/usr/bin/env bash
# Installs the Debian packages Tonarix needs, only when some are missing.
#
#   tools/install-deps.sh run       what the editor and tonarix-cli need to build and run
#                                   (tools/run.sh)
#   tools/install-deps.sh headless  Xvfb and the screenshot tools, for tools/run.sh on a
#                                   machine without a display
#   tools/install-deps.sh test      all of that, and what the tests, benchmarks and
#                                   fuzzing need (tools/test.sh; the default)
#
# Works as root, or as a normal user through sudo.
set -euo pipefail
what=${1:-test}
# Each mode installs only what its command needs; each package is there for the reason
# beside it.
run_packages=(
  cmake             # the build
  g++               # the compiler
  make              # the build tool CMake writes for
  pkg-config        # finds cairo and pango for the build
  libwxgtk3.2-dev   # the toolkit of the editor's windows
  libportmidi-dev   # MIDI input and output
  libasound2-dev    # ALSA: the MIDI driver replaces ALSA's own error printing
  libcairo2-dev     # the printable sheet: its pages (PDF, PNG) without the toolkit
  libpango1.0-dev   # the printable sheet: its text
  x11-utils         # xdpyinfo: run.sh asks whether the display works before it starts the editor
  gettext           # msgfmt: the build compiles the translations (po/*.po); xgettext: their template
  wx3.2-i18n        # the toolkit's own translations (its stock buttons and dialogs)
)
# The editor's picture without a display (tools/run.sh): a private X server, the search
# for the editor's window, the screenshot.
headless_packages=(
  xvfb              # the private X server
  xdotool           # finds the editor's window by its process
  imagemagick       # import: the screenshot; identify: the tests check pictures
)
test_packages=(
  libgtest-dev libgmock-dev   # the test suite
  libbenchmark-dev            # the benchmarks
  libxtst-dev                 # the GUI tests' wheel turns (XTest)
  poppler-utils               # pdfinfo, pdftotext: the sheet's PDF is checked
  xauth                       # xvfb-run, which the desktop-look tests start their displays with
  desktop-file-utils          # desktop-file-validate, update-desktop-database: the desktop entry
  appstream                   # appstreamcli: the metainfo
  groff-base                  # the manual pages render without a warning
  shared-mime-info            # update-mime-database: the .syx file type
  libglib2.0-bin              # gio: the type the desktop gives a file
  dpkg-dev file               # cpack -G DEB: dpkg-shlibdeps finds the packages' dependencies
  lintian                     # the Debian packages pass lintian
  clang-14 libclang-rt-14-dev # the fuzz targets (libFuzzer)
  locales                     # the German and French locales the translation tests run the programs under
  at-spi2-core python3-pyatspi dbus-x11 # the accessibility tree a screen reader reads, on a private session bus
)
case "$what" in
  run) packages=("${run_packages[@]}") ;;
  headless) packages=("${headless_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${headless_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/install-deps.sh [run|headless|test]" >&2; exit 2 ;;
esac

# The tests run the editor under LANG=de_DE.UTF-8 and tonarix-cli under de_DE.UTF-8 and
# fr_FR.UTF-8, which need the locales compiled (localedef needs no locale-gen and no edit
# of /etc/locale.gen).
test_locales=(de_DE fr_FR)
missing_locales=()
if [ "$what" = test ]; then
  for l in "${test_locales[@]}"; do
    locale -a 2>/dev/null | grep -qx "$l.utf8" || missing_locales+=("$l")
  done
fi
need_locale=false
[ ${#missing_locales[@]} -eq 0 ] || need_locale=true

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root=()
if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || $need_locale; }; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: packages or the test locales are missing and sudo is not available; as root, run:" >&2
    [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
    for l in "${missing_locales[@]}"; do echo "  localedef -i $l -f UTF-8 $l.UTF-8" >&2; done
    exit 1
  fi
  as_root=(sudo)
fi
add_locale() {
  for l in "${missing_locales[@]}"; do
    echo "Compiling the locale $l.UTF-8"
    "${as_root[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
}
if [ ${#missing[@]} -eq 0 ]; then add_locale; exit 0; fi

echo "Installing: ${missing[*]}"
# sudo does not pass the environment on: the variable goes on the command line.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
add_locale
