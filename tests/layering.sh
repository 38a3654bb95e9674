#!/usr/bin/env bash
# Fails when a source file includes across the layers the wrong way. The build
# enforces the same order (src/CMakeLists.txt); this reads the include lines
# themselves, so it names the file and line.
set -u
src=${1:?usage: layering.sh SRC_DIR}
status=0

# The game's layers, lowest first: each may include its own folders, those
# below and the engine, never one above.
layers=(services flow "board mechanisms" interface look content menu solve)
game=$(echo "${layers[@]}" | tr ' ' '|')

report() {
  echo "layering: $1"
  status=1
}

# Include lines of a folder naming one of the folders in the pattern.
includes() {
  [[ -d "$src/$1" ]] || return 0
  grep -rnE "#include [\"<]($2)/" "$src/$1" 2>/dev/null
}

while IFS= read -r line; do report "engine includes the game: $line"; done < <(
  includes engine "$game|platform|app")

while IFS= read -r line; do report "platform includes the game: $line"; done < <(
  includes platform "$game|app")

for ((i = 0; i < ${#layers[@]}; i++)); do
  above=$(echo "${layers[@]:i+1}" | tr ' ' '|')
  for folder in ${layers[i]}; do
    [[ -n "$above" ]] && while IFS= read -r line; do report "$folder includes a layer above: $line"; done < <(
      includes "$folder" "$above")
    while IFS= read -r line; do report "$folder touches the platform: $line"; done < <(
      [[ -d "$src/$folder" ]] &&
        grep -rnE '#include [<"](SDL[^">]*|GL/[^">]*|epoxy/[^">]*|platform/[^">]*|app/[^">]*)[">]' "$src/$folder" 2>/dev/null)
  done
done

while IFS= read -r line; do report "engine touches the platform: $line"; done < <(
  grep -rnE '#include [<"](SDL[^">]*|GL/[^">]*|epoxy/[^">]*)[">]' "$src/engine" 2>/dev/null)

[[ $status -eq 0 ]] && echo "layering: ok"
exit $status
