#!/usr/bin/env bash
# Cross-builds brix.exe for 64-bit Windows on Debian 12, into build-windows/.
#
#   scripts/build-windows.sh            brix.exe and the Windows unit tests
#   scripts/build-windows.sh brix       brix.exe only (any build targets may be named)
#
# Installs what is missing (mingw-w64 with the posix thread model, wine, the
# tools that fetch Debian source packages), then cross-builds the C libraries
# from Debian's own source packages into build-windows/deps (once: a library
# already built there is kept), googletest from Debian's googletest sources,
# and finally brix. The header-only libraries (nlohmann/json, toml++) are used
# from the Debian -dev packages by include path. BRIX_WINDOWS_BUILD names
# another output folder; BRIX_JOBS the build's parallel jobs (2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/${BRIX_WINDOWS_BUILD:-build-windows}
deps=$out/deps
jobs=${BRIX_JOBS:-2}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
cc=$triplet-gcc-posix

as_root() {
  if [[ $(id -u) -ne 0 ]]; then sudo "$@"; else "$@"; fi
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_packages() {
  local packages=(g++-mingw-w64-x86-64-posix wine64 dpkg-dev cmake ninja-build pkg-config
                  googletest nlohmann-json3-dev libtomlplusplus-dev)
  local missing=() p
  for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}"
  fi
}

# apt-get source needs deb-src entries; they are added for the very archive
# the machine installs its packages from.
enable_source_packages() {
  local known
  known=$(apt-cache showsrc "$1" 2>/dev/null || true)
  [[ $known == *"Package: $1"* ]] && return
  local list=/etc/apt/sources.list.d/debian.sources
  local src=/etc/apt/sources.list.d/brix-deb-src.sources
  echo "adding the Debian source package entries: $src"
  if [[ -f $list ]]; then
    sed -E 's/^Types:.*/Types: deb-src/' "$list" | as_root tee "$src" >/dev/null
  else
    src=/etc/apt/sources.list.d/brix-deb-src.list
    grep -hE '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' | as_root tee "$src" >/dev/null
  fi
  as_root apt-get update -qq
}

# fetch_source <source package>: unpacks it below deps/src and prints its folder.
fetch_source() {
  local pkg=$1 dir
  mkdir -p "$deps/src"
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
  if [[ -z $dir ]]; then
    enable_source_packages "$pkg" >&2
    (cd "$deps/src" && apt-get source -qq "$pkg" >&2)
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
  fi
  [[ -n $dir ]] || { echo "the source of $pkg was not unpacked" >&2; exit 1; }
  echo "$dir"
}

# write_pc <name> <version> <cflags> <libs>: a pkg-config file for a library in deps.
write_pc() {
  mkdir -p "$deps/lib/pkgconfig"
  cat >"$deps/lib/pkgconfig/$1.pc" <<EOF
prefix=$deps
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $1
Description: $1, cross-built for Windows from the Debian source package
Version: $2
Cflags: -I\${includedir} $3
Libs: -L\${libdir} $4
EOF
}

# static_lib <archive> <c flags...> -- <sources...>: compiles and archives.
static_lib() {
  local archive=$1; shift
  local flags=() objs=() src obj
  while [[ $1 != -- ]]; do flags+=("$1"); shift; done
  shift
  local objdir=$deps/obj/$(basename "$archive" .a)
  rm -rf "$objdir"; mkdir -p "$objdir" "$deps/lib"
  for src in "$@"; do
    obj=$objdir/$(basename "$src" .c).o
    nice "$cc" -O2 "${flags[@]}" -c "$src" -o "$obj"
    objs+=("$obj")
  done
  rm -f "$archive"
  $triplet-ar rcs "$archive" "${objs[@]}"
}

# libyaml: the library's sources with the version its build system would
# put in config.h; YAML_DECLARE_STATIC keeps the functions from being DLL imports.
build_libyaml() {
  [[ -f $deps/lib/libyaml.a && -f $deps/lib/pkgconfig/yaml-0.1.pc ]] && return
  local dir version major minor patch
  dir=$(fetch_source libyaml)
  version=${dir##*/libyaml-}
  IFS=. read -r major minor patch <<<"$version"
  echo "cross-building libyaml $version"
  mkdir -p "$deps/include"
  static_lib "$deps/lib/libyaml.a" -DYAML_DECLARE_STATIC -DYAML_VERSION_MAJOR="$major" \
    -DYAML_VERSION_MINOR="$minor" -DYAML_VERSION_PATCH="$patch" -DYAML_VERSION_STRING="\"$version\"" \
    -I"$dir/include" -- "$dir"/src/*.c
  cp "$dir/include/yaml.h" "$deps/include/"
  write_pc yaml-0.1 "$version" -DYAML_DECLARE_STATIC -lyaml
}

# utf8proc: one source file (it includes its data tables).
build_utf8proc() {
  [[ -f $deps/lib/libutf8proc.a && -f $deps/lib/pkgconfig/libutf8proc.pc ]] && return
  local dir version
  dir=$(fetch_source utf8proc)
  version=${dir##*/utf8proc-}
  echo "cross-building utf8proc $version"
  mkdir -p "$deps/include"
  static_lib "$deps/lib/libutf8proc.a" -DUTF8PROC_STATIC -I"$dir" -- "$dir/utf8proc.c"
  cp "$dir/utf8proc.h" "$deps/include/"
  write_pc libutf8proc "$version" -DUTF8PROC_STATIC -lutf8proc
}

build_googletest() {
  [[ -f $deps/lib/libgtest.a && -d $deps/lib/cmake/GTest ]] && return
  echo "cross-building googletest from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$deps/build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  nice cmake --build "$deps/build/googletest" -j "$jobs" >/dev/null
  cmake --install "$deps/build/googletest" >/dev/null
}

# header_only <package name> <version> <header folder> <compile definitions>:
# a CMake package whose target sees exactly that folder of /usr/include.
header_only() {
  local name=$1 version=$2 folder=$3 defs=$4 cfg=$deps/lib/cmake/$1
  mkdir -p "$cfg" "$deps/include"
  ln -sfn "/usr/include/$folder" "$deps/include/$folder"
  cat >"$cfg/${name}Config.cmake" <<EOF
# The Debian package's headers, used by include path only.
if(NOT TARGET $name::$name)
  add_library($name::$name INTERFACE IMPORTED)
  set_target_properties($name::$name PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include"
    INTERFACE_COMPILE_DEFINITIONS "$defs")
endif()
EOF
  cat >"$cfg/${name}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR
   (PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL "${version%%.*}"))
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
}

debian_version() {
  local v
  v=$(dpkg-query -W -f='${Version}' "$1")
  v=${v#*:}
  echo "${v%%-*}"
}

install_packages
build_libyaml
build_utf8proc
build_googletest
header_only nlohmann_json "$(debian_version nlohmann-json3-dev)" nlohmann ""
# toml++ as a header-only library (the Debian package links a shared Linux
# one); without its Windows wide-string extras, which would pull in windows.h.
header_only tomlplusplus "$(debian_version libtomlplusplus-dev)" "toml++" \
  "TOML_HEADER_ONLY=1;TOML_ENABLE_WINDOWS_COMPAT=0"

# -O2 as in the Linux build: GCC 12 warns falsely at -O3 (-Wrestrict in
# std::string), and warnings are errors.
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIX_WINDOWS_DEPS="$deps" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DBRIX_TESTS=ON -DBRIX_WERROR=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
nice cmake --build "$out" -j "$jobs" "${targets[@]}"
echo "built: $out/brix.exe"
