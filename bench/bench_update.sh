#!/usr/bin/env bash
# The Internet update against curl on the same loopback vsftpd, in one run:
# - download throughput: kav-tool update fetching a music folder of 200 MB (40 files of
#   5 MB) against one curl process fetching the same files over one connection;
# - a run with nothing changed: wall time and the FTP commands the server was sent.
# Best wall-clock time of several runs, process start included.
# usage: bench/bench_update.sh [MB, default 200]
# KAV_TOOL names a built kav-tool; otherwise a release build is made in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-200}
runs=${KAV_BENCH_RUNS:-3}
for t in vsftpd curl; do
    command -v $t >/dev/null || { echo "bench_update: $t is not installed" >&2; exit 1; }
done
tool=${KAV_TOOL:-}
if [ -z "$tool" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build build/bench --target kav-tool >/dev/null
    tool=build/bench/app/kav-tool
fi
tool=$(realpath "$tool")

work=$(mktemp -d)
chmod 755 "$work"
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

root=$work/root
mkdir -p "$root/music" "$work/empty"
files=40
size=$(( mb * 1024 * 1024 / files ))
for i in $(seq 1 $files); do head -c "$size" /dev/urandom > "$root/music/track$i.mp3"; done
printf '[index]\r\n' > "$root/music/index.kav"
printf 'music\r\n' > "$root/midx1.txt"

port=$(( 30000 + $$ % 20000 ))
cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$root
local_enable=NO
write_enable=NO
seccomp_sandbox=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$((port + 1))
pasv_max_port=$((port + 60))
secure_chroot_dir=$work/empty
log_ftp_protocol=YES
xferlog_enable=YES
vsftpd_log_file=$work/vsftpd.log
CONF
[ "$(id -u)" -eq 0 ] || echo "run_as_launching_user=YES" >> "$work/vsftpd.conf"
vsftpd "$work/vsftpd.conf" &
server_pid=$!
for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.05
done

export KAV_COMMON_APPDATA=$work/common XDG_CONFIG_HOME=$work/config
data=$KAV_COMMON_APPDATA/Orlenfeld/KAV
mkdir -p "$data"
settings=$data/settings.ini
"$tool" ini set "$settings" ftp server string 127.0.0.1 >/dev/null
"$tool" ini set "$settings" ftp port int "$port" >/dev/null
"$tool" ini set "$settings" ftp customer int 1 >/dev/null
"$tool" ini set "$settings" ftp redownloadfiles bool true >/dev/null

now_ms() { date +%s%N | cut -b1-13; }
best() { sort -n | head -1; }

# Fetching everything (the pack loaders are not part of this timing; without one the tool
# reports the load as refused, after the whole folder is in the Download folder).
kav_times=()
for _ in $(seq 1 "$runs"); do
    t0=$(now_ms)
    "$tool" update >/dev/null 2>&1 || true
    t1=$(now_ms)
    kav_times+=($((t1 - t0)))
    got=$(find "$data/Download" -name 'track*.mp3' | wc -l)
    [ "$got" -eq "$files" ] || { echo "bench_update: kav-tool fetched $got of $files" >&2; exit 1; }
done
urls=()
for i in $(seq 1 $files); do urls+=("ftp://127.0.0.1:$port/music/track$i.mp3" -o "$work/curl/track$i.mp3"); done
curl_times=()
for _ in $(seq 1 "$runs"); do
    rm -rf "$work/curl"
    mkdir -p "$work/curl"
    t0=$(now_ms)
    curl -s "${urls[@]}"
    t1=$(now_ms)
    curl_times+=($((t1 - t0)))
done
kav_best=$(printf '%s\n' "${kav_times[@]}" | best)
curl_best=$(printf '%s\n' "${curl_times[@]}" | best)
echo "download of $mb MB in $files files: kav-tool ${kav_best} ms ($((mb * 1000 / (kav_best > 0 ? kav_best : 1))) MB/s), curl ${curl_best} ms ($((mb * 1000 / (curl_best > 0 ? curl_best : 1))) MB/s), ratio $(awk "BEGIN { printf \"%.2f\", $kav_best / $curl_best }")"

# Nothing changed: the stored stamps are the server's.
"$tool" ini set "$settings" ftp redownloadfiles bool false >/dev/null
"$tool" ini set "$settings" ftp kavdate int "$(date -r "$root/music/index.kav" +%s)" >/dev/null
same_times=()
for _ in $(seq 1 "$runs"); do
    before=$(grep -c 'FTP command' "$work/vsftpd.log" || true)
    t0=$(now_ms)
    "$tool" update >/dev/null 2>&1
    t1=$(now_ms)
    same_times+=($((t1 - t0)))
    after=$(grep -c 'FTP command' "$work/vsftpd.log" || true)
done
echo "nothing changed: $(printf '%s\n' "${same_times[@]}" | best) ms, $((after - before)) FTP commands, no file fetched but the index"
