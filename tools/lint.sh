#!/usr/bin/env bash
# Checks the repository's code without changing it: ESLint over the
# JavaScript, Prettier's layout of the JavaScript, and clang-format's layout
# of the C++ of the host, the server, the printer, the fuzz targets and the
# bare engine (each part's .clang-format). Runs every check, says which
# failed, and exits non-zero if any did. To fix the layout: npm run format
# for the JavaScript, clang-format -i FILE for the C++.
# Needs the npm packages (npm ci, or tools/prepare.sh) and clang-format 14.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

failed=()

run_check() {
    local name=$1
    shift
    echo "== $name"
    if "$@"; then
        echo "   passed"
    else
        echo "   FAILED: $name"
        failed+=("$name")
    fi
}

for tool in eslint prettier; do
    if [ ! -x "node_modules/.bin/$tool" ]; then
        echo "node_modules/.bin/$tool is missing: run 'npm ci' (or tools/prepare.sh) first" >&2
        exit 2
    fi
done
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is missing: run tools/prepare.sh (it installs tools/debian-packages.txt)" >&2
    exit 2
fi

cpp_parts=(host server printer fuzz tests/bench/bare_engine)

# The C++ files of those parts: those git knows of, tracked or new (not
# ignored), or every file when this is no git work tree.
cpp_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- "${cpp_parts[@]}"
    else
        find "${cpp_parts[@]}" -type f
    fi | grep -E '\.(cpp|cc|h|hpp)$|\.h\.in$' | sort -u
}

# clang-format --dry-run -Werror over each file; for each that fails, what
# clang-format would change.
check_cpp_layout() {
    local file status=0 count=0 differing=0
    local formatted
    formatted=$(mktemp)
    echo "   $(clang-format --version)"
    while IFS= read -r file; do
        [ -f "$file" ] || continue
        count=$((count + 1))
        # A header template for configure_file is checked as the header it becomes.
        if clang-format --dry-run -Werror --assume-filename="${file%.in}" <"$file" 2>/dev/null; then
            continue
        fi
        differing=$((differing + 1))
        status=1
        if clang-format --assume-filename="${file%.in}" <"$file" >"$formatted"; then
            diff -u --label "$file" --label "$file (clang-format)" "$file" "$formatted"
        else
            echo "   clang-format cannot read $file"
        fi
    done < <(cpp_files)
    rm -f "$formatted"
    echo "   $count files checked, $differing to format"
    return $status
}

run_check "ESLint" node_modules/.bin/eslint --max-warnings 0 .
run_check "Prettier layout (npm run format fixes it)" node_modules/.bin/prettier --check --log-level warn .
run_check "clang-format layout (clang-format -i FILE fixes it)" check_cpp_layout

if [ ${#failed[@]} -gt 0 ]; then
    echo
    echo "Failed checks:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo
echo "All checks passed."
