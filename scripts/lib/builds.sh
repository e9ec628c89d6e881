# The project's build configurations, by name, for the scripts that configure them (sourced).
#   normal    the test command's first build (build/), also what scripts/demo builds
#   sanitize  its second, with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)
#   fuzz      scripts/fuzz's clang build of the libFuzzer targets (build-fuzz/)

# build_folder CONFIG: the folder the scripts build CONFIG in.
build_folder() {
  case $1 in
    normal) echo build ;;
    sanitize) echo build-sanitize ;;
    fuzz) echo build-fuzz ;;
    *) return 1 ;;
  esac
}

# build_arguments CONFIG: CMake's arguments for CONFIG, one a line.
build_arguments() {
  case $1 in
    normal) printf '%s\n' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON ;;
    sanitize) printf '%s\n' -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON ;;
    fuzz) printf '%s\n' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF ;;
    *) return 1 ;;
  esac
}

# configure CONFIG [CMAKE-ARGUMENT...]: configures CONFIG in its folder with Ninja.
configure() {
  local config=$1 arguments
  shift
  mapfile -t arguments < <(build_arguments "$config")
  cmake -S . -B "$(build_folder "$config")" -G Ninja "${arguments[@]}" "$@" >/dev/null
}
