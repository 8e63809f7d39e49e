#!/usr/bin/env bash
# Makes the credits clip that the settings dialog plays: a portrait MP4 (H.264 video, AAC sound,
# 576 x 1024, about 17 s) drawn and voiced entirely by ffmpeg, so the program carries no media
# that is not its own. The result is committed as ui/assets/miraq.mp4; run this again only to
# change the clip.
#
# Needs Debian's ffmpeg and fonts-dejavu-core:  apt-get install ffmpeg fonts-dejavu-core
# Usage: scripts/make-credits-clip.sh [output file]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/ui/assets/miraq.mp4}"

bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
command -v ffmpeg >/dev/null || { echo "make-credits-clip: ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 1; }
for font in "$bold" "$regular"; do
  [ -f "$font" ] || { echo "make-credits-clip: $font is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }
done

duration=17.067
rate=30
width=576
height=1024

# The picture: a slowly turning dark gradient; the name fades in and out again, then lines rise
# through the frame like closing credits and the last one comes to rest in the middle. Every
# expression below is one of the time t in seconds.
rise="h-(t-4)*75"
title_alpha="min(min(1,t/1.5),max(0,(6.5-t)/1.5))"
title="drawtext=fontfile=${bold}:text=Quorix:fontsize=84:fontcolor=0xededef:x=(w-text_w)/2:y=h*0.30:alpha='${title_alpha}'"
tagline="drawtext=fontfile=${regular}:text=one vault · one password:fontsize=30:fontcolor=0x8b8b92:x=(w-text_w)/2:y=h*0.30+110:alpha='min(${title_alpha},max(0,(t-1)/1.5))'"
line() {  # line <text> <y> <size> <colour>
  printf "drawtext=fontfile=%s:text=%s:fontsize=%s:fontcolor=%s:x=(w-text_w)/2:y=%s:enable='gte(t,4)'" \
    "$regular" "$1" "$3" "$4" "$2"
}
credits="$(line 'made with care' "${rise}" 36 0x5eb3f6),$(line 'encrypted and local' "${rise}+80" 30 0xededef)"
credits+=",$(line 'nothing leaves this machine' "${rise}+140" 30 0xededef)"
credits+=",$(line 'thank you' "max(h*0.45\,${rise}+300)" 48 0x3dd9a0)"
video="[0:v]format=yuv420p,${title},${tagline},${credits},fade=t=out:st=16.2:d=0.8[v]"

# The sound: a soft fifth (A3 and E4) that swells in and fades out.
audio="[1:a][2:a]amix=inputs=2:duration=shortest,volume=0.35,afade=t=in:d=1.5,afade=t=out:st=15.5:d=1.5[a]"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=s=${width}x${height}:r=${rate}:d=${duration}:c0=0x0f0f12:c1=0x1c2a3a:x0=0:y0=0:x1=${width}:y1=${height}:speed=0.004" \
  -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=${duration}" \
  -f lavfi -i "sine=frequency=329.63:sample_rate=44100:duration=${duration}" \
  -filter_complex "${video};${audio}" -map '[v]' -map '[a]' \
  -c:v libx264 -profile:v main -preset slow -crf 30 -pix_fmt yuv420p \
  -c:a aac -b:a 48k -ac 2 \
  -t "$duration" -movflags +faststart "$out"

echo "make-credits-clip: wrote $out ($(stat -c %s "$out") bytes)"
