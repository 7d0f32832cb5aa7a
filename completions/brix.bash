# bash completion for brix                                  -*- shell-script -*-
#
# Completes the sub-commands, the file commands and their options, the values
# of --format, --encoding and --type, and for get/set/unset the keys of the file
# named on the line (for append/insert the paths of its lists), as `brix <file>`
# lists them.

# The word as the shell will pass it: quotes and backslashes removed, a leading
# ~/ expanded. Nothing is evaluated.
_brix_dequote()
{
    local w=$1
    case $w in
        \'*) w=${w#\'}; w=${w%\'} ;;
        \"*) w=${w#\"}; w=${w%\"} ;;
        *)
            w=${w//\\\\/$'\x01'}
            w=${w//\\/}
            w=${w//$'\x01'/\\}
            ;;
    esac
    [[ $w == "~/"* ]] && w=$HOME/${w#"~/"}
    printf '%s' "$w"
}

# Prints the keys of a file, one a line, that begin with $BRIX_KEY_PREFIX,
# escaped for the shell unless $BRIX_KEY_RAW is set (the word being completed
# opens a quote): the full paths, then the short keys (the last name of a path
# that no other value shares, as brix accepts it); with "lists" as the first
# argument the paths of its lists instead. The rest of the arguments are the
# brix call that lists the file.
#
# A listing row is "key  value  N. sor", the columns padded with spaces, so the
# key ends at its first two spaces. A key shown with escapes (it holds a
# control character) cannot be typed back and is left out; so are the INI
# listing's "kódolás: ..." line and the note of an empty file, which end
# differently.
_brix_keys()
{
    local mode=$1
    shift
    "$@" 2>/dev/null | LC_ALL=C awk -v mode="$mode" '
        BEGIN { prefix = ENVIRON["BRIX_KEY_PREFIX"]; raw = ENVIRON["BRIX_KEY_RAW"] != "" }
        function offer(word) {
            if (index(word, prefix) != 1) return
            if (!raw) gsub(/[^-A-Za-z0-9_.:\/@%+,=\200-\377]/, "\\\\&", word)
            print word
        }
        / [0-9]+\. sor$/ {
            end = index($0, "  ")
            if (end < 2) next
            key = substr($0, 1, end - 1)
            if (key ~ /\\[^"\\]/) next
            if (mode != "lists") {
                offer(key)
                full[key] = 1
                # A quoted last segment may hold dots: no short key is read off it.
                if (key !~ /"/) {
                    name = key
                    sub(/.*\./, "", name)
                    if (name !~ /^(0|[1-9][0-9]*)$/ && name != key && !(name in count)) order[++names] = name
                    count[name]++
                }
                next
            }
            n = split(key, seg, ".")
            path = seg[1]
            for (j = 2; j <= n; j++) {
                if (seg[j] ~ /^(0|[1-9][0-9]*)$/ && !(path in seen)) {
                    seen[path] = 1
                    offer(path)
                }
                path = path "." seg[j]
            }
        }
        END {
            for (i = 1; i <= names; i++)
                if (count[order[i]] == 1 && !(order[i] in full)) offer(order[i])
        }'
}

_brix_mcp()
{
    case $prev in
        --root) _filedir -d; return ;;
    esac
    [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--root --no-client-roots' -- "$cur"))
}

_brix_claude()
{
    case $prev in
        --root | -root) _filedir -d; return ;;
        --claude-config | -claude-config | --exe | -exe | --config | -config | --log | -log)
            _filedir
            return
            ;;
    esac
    [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--claude-config --exe --config
        --remove --status --log --root --no-client-roots -h' -- "$cur"))
}

_brix()
{
    local cur prev words cword split
    _init_completion -s -n : || return

    if ((cword > 1)); then
        case ${words[1],,} in
            mcp) _brix_mcp; return ;;
            claude) _brix_claude; return ;;
            version | help | -h | --help) return ;;
        esac
    fi

    case $prev in
        --format) COMPREPLY=($(compgen -W 'yaml json toml ini' -- "$cur")); return ;;
        --encoding) COMPREPLY=($(compgen -W 'utf-8 1250 1252' -- "$cur")); return ;;
        --type) COMPREPLY=($(compgen -W 'str int float bool' -- "$cur")); return ;;
    esac
    $split && return

    # The words so far: positional arguments (file, command, key...) and the
    # options that choose how the file is read.
    local i w only_text='' positional=() read_opts=()
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -z $only_text ]]; then
            case $w in
                --) only_text=1; continue ;;
                --format | --encoding) read_opts+=("$w" "$(_brix_dequote "${words[i + 1]}")"); i=$((i + 1)); continue ;;
                --format=* | --encoding=*) read_opts+=("$w"); continue ;;
                --type) i=$((i + 1)); continue ;;
                --type=* | --dry-run | --no-backup | --create | --json) continue ;;
            esac
        fi
        positional+=("$w")
    done

    if [[ -z $only_text && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--format --encoding --dry-run --no-backup --type
            --json --create --' -- "$cur"))
        return
    fi

    case ${#positional[@]} in
        0)
            _filedir
            ((cword == 1)) && COMPREPLY+=($(compgen -W 'mcp claude version help' -- "$cur"))
            ;;
        1)
            COMPREPLY=($(compgen -W 'get set unset append insert list' -- "$cur"))
            ;;
        2)
            local mode
            case ${positional[1],,} in
                get | set | unset) mode=keys ;;
                append | insert) mode=lists ;;
                *) return ;;
            esac
            # set key=value: the value is not completed.
            [[ $cur == *=* ]] && return
            local file raw='' words_found
            file=$(_brix_dequote "${positional[0]}")
            [[ -f $file ]] || return
            [[ $cur == [\'\"]* ]] && raw=1
            # Read whole and split once: mapfile reading a pipe takes a byte at a time.
            words_found=$(BRIX_KEY_PREFIX=$(_brix_dequote "$cur") BRIX_KEY_RAW=$raw \
                _brix_keys "$mode" "${words[0]}" "${read_opts[@]}" -- "$file")
            [[ -n $words_found ]] && mapfile -t COMPREPLY <<<"$words_found"
            __ltrim_colon_completions "$cur"
            ;;
    esac
} &&
    complete -F _brix brix

# ex: filetype=sh
