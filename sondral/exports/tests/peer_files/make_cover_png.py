# Writes a small 16x16 RGB PNG whose pixel data holds 0x89 and 0xFF bytes.
import sys, zlib, struct
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
w = h = 16
rows = []
for y in range(h):
    row = b'\x00'
    for x in range(w):
        row += bytes((x * 16 & 0xff, y * 16 & 0xff, 0x89 if (x + y) % 5 == 0 else 0xFF))
    rows.append(row)
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
open(sys.argv[1], 'wb').write(png)
