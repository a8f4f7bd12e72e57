# The program's version, written once in project() of CMakeLists.txt, as a configured build
# directory holds it. Sourced by the packaging scripts:
#   version="$(cd_project_version build/release)"
cd_project_version() {
    local version
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)"
    [[ -n "$version" ]] || { echo "no project version in $1/CMakeCache.txt" >&2; return 1; }
    printf '%s\n' "$version"
}
