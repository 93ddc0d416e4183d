# The operator-script examples of the documentation play as they stand on the demo laboratory:
# the one of docs/operator-scripts.md and the one of the README (its screenshots go to $work).
source_dir=$(cd "$scripts/../.." && pwd)
make_station scale

# The fenced block after "## Example" in the operator-scripts document.
awk '/^## Example/ { section = 1 } section && /^```/ { if (inside) exit; inside = 1; next } inside' \
  "$source_dir/docs/operator-scripts.md" > "$work/operator-scripts.script"
# The indented block after "## Operator scripts" in the README that starts with a comment.
awk '/^## Operator scripts/ { section = 1; next } /^## / { section = 0 }
     section && /^    # / { inside = 1 } inside && !/^    / { exit } inside { print substr($0, 5) }' \
  "$source_dir/README.md" > "$work/readme.script"

# The README's example answers the balance check No; the other one passes it.
for example in readme operator-scripts; do
  [ -s "$work/$example.script" ] || { echo "no example found for $example" >&2; exit 1; }
  sed -i "s|^screenshot /tmp/|screenshot $work/|" "$work/$example.script"
  station scale "$work/$example.script"
done
