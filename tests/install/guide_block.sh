# guide_block GUIDE NAME: the fenced block that follows the line "<!-- test: NAME -->" in GUIDE.
guide_block() {
  awk -v mark="<!-- test: $2 -->" '
    $0 == mark { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$1"
}
