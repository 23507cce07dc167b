#!/usr/bin/env bash
# The install tree: `cmake --install` into a throw-away prefix (with a space in its
# path, as a user's folders may have) must hold the editor, tonarix-cli, the launcher,
# a valid desktop entry that starts the launcher, the icon in every size, the whole user
# guide, the manual pages, the AppStream metainfo and the licence; tonarix-cli must speak
# German from the installed catalogues; and the launcher must start the editor in the
# user's data folder with the guide beside its library, without touching the user's own files.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build folder}
src=${2:?source folder}
. "$(dirname "$0")/check_helpers.sh"
need desktop-file-validate
need update-desktop-database
need update-mime-database
need identify

prefix="$work/my prefix/usr"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed (are tonarix and tonarix-cli built?)" >&2
  exit 1
fi

# --- The programs
for program in tonarix tonarix-cli tonarix-launcher; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
"$prefix/bin/tonarix-cli" help >/dev/null 2>&1 || fail "the installed tonarix-cli does not run"
# It speaks the user's language from the installed catalogues (share/locale).
if locale -a 2>/dev/null | grep -qx de_DE.utf8; then
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$prefix/bin/tonarix-cli" help 2>&1 |
    grep -q '^Aufruf: tonarix-cli COMMAND' || fail "the installed tonarix-cli does not speak German under LANG=de_DE.UTF-8"
else
  fail "the locale de_DE.UTF-8 is not installed: tools/install-deps.sh test compiles it"
fi

# --- The desktop entry
app_id=$(sed -n 's/^.*TONARIX_APP_ID *\([^ )]*\)).*$/\1/p' "$src/CMakeLists.txt" | head -n1)
entry="$prefix/share/applications/$app_id.desktop"
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
  desktop-file-validate "$src/packaging/$app_id.desktop" || fail "packaging/$app_id.desktop is not valid"
  grep -qx "Exec=\"$prefix/bin/tonarix-launcher\" %f" "$entry" ||
    fail "the entry does not start the installed launcher: $(grep '^Exec=' "$entry")"
  grep -qx 'Icon=tonarix' "$entry" || fail "the entry's icon is not the installed tonarix icon"
  grep -qx 'Terminal=false' "$entry" || fail "the entry would open a terminal"
else
  fail "share/applications/$app_id.desktop is missing"
fi

# --- What packagers and software centres look for
for f in "share/man/man1/tonarix.1.gz" "share/man/man1/tonarix-cli.1.gz" "share/man/man1/tonarix-launcher.1.gz" \
         "share/metainfo/$app_id.metainfo.xml" \
         "share/doc/tonarix/LICENSE" "share/mime/packages/tonarix.xml" \
         "share/bash-completion/completions/tonarix-cli" "share/zsh/site-functions/_tonarix-cli"; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
grep -q '^Exec=' "$prefix/share/applications/$app_id.desktop" 2>/dev/null &&
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop<" "$prefix/share/metainfo/$app_id.metainfo.xml" 2>/dev/null ||
  fail "the metainfo does not name the installed desktop entry"
# The package's own files (copyright, changelog) are not part of a plain install.
[ ! -e "$prefix/share/doc/tonarix/copyright" ] && [ ! -e "$prefix/share/doc/tonarix-cli" ] ||
  fail "a plain install holds the Debian packages' files"

# --- The README's commands after an install: the type database gives .syx files the
# type, and the desktop's database offers the entry for it.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 ||
  fail "update-mime-database failed: $(cat "$work/mime.log")"
grep -q 'audio/x-sysex:\*\.syx' "$prefix/share/mime/globs2" 2>/dev/null || fail "after update-mime-database .syx files have no type"
update-desktop-database "$prefix/share/applications" >"$work/desktop.log" 2>&1 ||
  fail "update-desktop-database failed: $(cat "$work/desktop.log")"
grep -q "^audio/x-sysex=.*$app_id.desktop" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "after update-desktop-database the entry is not offered for audio/x-sysex"

# --- The icon in every usual size
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tonarix.png"
  if [ -s "$icon" ]; then
    got=$(identify -format '%m %wx%h' "$icon" 2>/dev/null)
    [ "$got" = "PNG ${size}x${size}" ] || fail "$icon is '$got', not a ${size}x${size} PNG"
  else
    fail "the ${size}x${size} icon is missing"
  fi
done

# --- The guide: every file of docs/help, unchanged
guide="$prefix/share/tonarix/helpfiles"
(cd "$src/docs/help" && find . -type f) | sort >"$work/guide-files"
[ -s "$work/guide-files" ] || fail "docs/help is empty"
while IFS= read -r f; do
  cmp -s "$src/docs/help/$f" "$guide/$f" || fail "the guide's $f is not installed as it is"
done <"$work/guide-files"
[ -f "$guide/Index.htm" ] || fail "the guide has no Index.htm"

# --- The launcher. The editor itself needs a display: a stand-in records where and with
# what it was started.
mv "$prefix/bin/tonarix" "$work/tonarix.real"
cat >"$prefix/bin/tonarix" <<EOF
#!/bin/sh
pwd >"$work/started-in"
echo "\$*" >"$work/started-with"
EOF
chmod +x "$prefix/bin/tonarix"

home="$work/home dir"
mkdir -p "$home"
data="$home/.local/share/tonarix"
# --help and --version are the editor's answers and make nothing: no folder, no copy of
# the guide.
for option in --help -h --version -V; do
  rm -f "$work/started-with"
  env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/tonarix-launcher" "$option" >"$work/out" 2>"$work/err" ||
    fail "tonarix-launcher $option failed: $(cat "$work/err")"
  [ "$(cat "$work/started-with" 2>/dev/null)" = "$option" ] || fail "tonarix-launcher $option did not ask the editor"
  [ -z "$(ls -A "$home")" ] || fail "tonarix-launcher $option made $(cd "$home" && find . -mindepth 1 | head -n 3)"
  case "$option" in
    -h | --help) grep -q '^tonarix-launcher starts tonarix' "$work/out" || fail "tonarix-launcher $option does not say what it does" ;;
    *) [ ! -s "$work/out" ] || fail "tonarix-launcher $option adds to the editor's answer: $(cat "$work/out")" ;;
  esac
done
rm -f "$work/started-in"
# Options go on as they are; a file named relative to where the launcher was started keeps
# pointing at that file although the editor runs elsewhere.
mkdir -p "$work/here"
(cd "$work/here" && env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/tonarix-launcher" --display :5 my.syx /abs/b.syx) ||
  fail "the launcher failed on a first start"
[ "$(cat "$work/started-in" 2>/dev/null)" = "$data" ] ||
  fail "the editor did not start in $data but in '$(cat "$work/started-in" 2>/dev/null)'"
[ "$(cat "$work/started-with" 2>/dev/null)" = "--display :5 $work/here/my.syx /abs/b.syx" ] ||
  fail "the launcher did not pass its arguments on: $(cat "$work/started-with" 2>/dev/null)"
cmp -s "$guide/Index.htm" "$data/Korvo/helpfiles/Index.htm" || fail "the guide is not in Korvo/helpfiles"
cmp -s "$guide/images/main-window.png" "$data/Korvo/helpfiles/images/main-window.png" ||
  fail "the guide's pictures are not in Korvo/helpfiles/images"

# The user's library stays as it is; an outdated guide page is renewed, a page the user
# changed after the install stays.
mkdir -p "$data/Korvo/syx" "$data/Korvo/bin" "$data/Korvo/crv"
echo "my setting" >"$data/Korvo/syx/Live1.syx"
echo "my firmware" >"$data/Korvo/bin/fw.bin"
echo "my curve" >"$data/Korvo/crv/Soft.crv"
echo "my own help" >"$data/Korvo/syx/Index.htm"
echo "a dump" >"$data/pelra"
(cd "$data" && find . -path ./Korvo/helpfiles -prune -o -type f -print0 | sort -z | xargs -0 md5sum) >"$work/before"
echo "an old page" >"$data/Korvo/helpfiles/Index.htm"
touch -d '2001-01-01' "$data/Korvo/helpfiles/Index.htm"
echo "a page of my own" >"$data/Korvo/helpfiles/curve.htm"
touch -d '2099-01-01' "$data/Korvo/helpfiles/curve.htm"
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/tonarix-launcher" || fail "the launcher failed on a second start"
(cd "$data" && find . -path ./Korvo/helpfiles -prune -o -type f -print0 | sort -z | xargs -0 md5sum) >"$work/after"
cmp -s "$work/before" "$work/after" || fail "the launcher changed the user's files: $(diff "$work/before" "$work/after")"
cmp -s "$guide/Index.htm" "$data/Korvo/helpfiles/Index.htm" || fail "an outdated guide page was not renewed"
[ "$(cat "$data/Korvo/helpfiles/curve.htm")" = "a page of my own" ] || fail "a newer page in Korvo/helpfiles was replaced"

# XDG_DATA_HOME decides where the folder is; a launcher reached through a link still
# finds the editor and the guide.
mkdir -p "$work/links"
ln -s "$prefix/bin/tonarix-launcher" "$work/links/tonarix-launcher"
rm -f "$work/started-in"
HOME="$home" XDG_DATA_HOME="$work/xdg" "$work/links/tonarix-launcher" || fail "the launcher failed through a link"
[ "$(cat "$work/started-in" 2>/dev/null)" = "$work/xdg/tonarix" ] ||
  fail "with XDG_DATA_HOME the editor did not start in $work/xdg/tonarix"
[ -f "$work/xdg/tonarix/Korvo/helpfiles/Index.htm" ] || fail "the guide is missing under XDG_DATA_HOME"

# A folder that cannot be made is reported, and the editor is not started elsewhere.
: >"$work/blocker"
rm -f "$work/started-in"
if HOME="$home" XDG_DATA_HOME="$work/blocker" "$prefix/bin/tonarix-launcher" 2>"$work/err"; then
  fail "the launcher went on without a folder for the library"
fi
[ ! -e "$work/started-in" ] || fail "the editor was started without its folder"
grep -q "cannot use the folder" "$work/err" || fail "no message for an unusable folder: $(cat "$work/err")"

# --- Uninstalling removes every installed file and nothing else; the type and desktop
# databases, renewed again as the README says, no longer know the type.
mkdir -p "$prefix/share/other"
echo "not ours" >"$prefix/share/other/keep"
databases() {
  XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  update-desktop-database "$prefix/share/applications" >/dev/null 2>&1
}
# What the two commands make themselves: the type database beside its sources, the
# desktop's cache.
left_behind() {
  find "$prefix" -type f ! -path "$prefix/share/other/keep" ! -path "$prefix/share/applications/mimeinfo.cache" \
       ! \( -path "$prefix/share/mime/*" ! -path "$prefix/share/mime/packages/*" \) | head -n 5
}
if cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1; then
  databases
  left=$(left_behind)
  [ -z "$left" ] || fail "uninstalling left files behind: $left"
  [ -f "$prefix/share/other/keep" ] || fail "uninstalling removed a file it had not installed"
  grep -q 'x-sysex' "$prefix/share/mime/globs2" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null &&
    fail "after uninstalling, the databases still know audio/x-sysex"
else
  fail "the uninstall target failed: $(tail -n 5 "$work/uninstall.log")"
fi
# The README's other way, for a prefix with spaces in its path too.
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the second install failed"
xargs -d '\n' rm -f <"$build/install_manifest.txt" || fail "removing the manifest's files failed"
left=$(left_behind)
[ -z "$left" ] || fail "removing the files of install_manifest.txt left files behind: $left"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree and launcher: all checks passed"
