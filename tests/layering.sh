#!/usr/bin/env bash
# Fails when a source file includes across the layers the wrong way.
set -u
src=${1:?usage: layering.sh SRC_DIR}
status=0
game='board|mechanisms|interface|flow|services|content'

report() {
  echo "layering: $1"
  status=1
}

while IFS= read -r line; do report "engine includes the game: $line"; done < <(
  grep -rnE "#include [\"<]($game|platform|app)/" "$src/engine" 2>/dev/null)

for folder in board mechanisms interface flow services content engine; do
  [[ -d "$src/$folder" ]] || continue
  while IFS= read -r line; do report "$folder touches the platform: $line"; done < <(
    grep -rnE '#include [<"](SDL[^">]*|GL/[^">]*|epoxy/[^">]*|platform/[^">]*)[">]' "$src/$folder" 2>/dev/null)
done

while IFS= read -r line; do report "game includes the app: $line"; done < <(
  grep -rnE '#include ["<]app/' "$src" 2>/dev/null | grep -v "^$src/app/")

[[ $status -eq 0 ]] && echo "layering: ok"
exit $status
