#!/usr/bin/env python3
"""Writes the seed corpora (fuzz/corpus/<target>/seed-*) from the simulator's answers that
fuzz/capture-answers.py saved in CAPTURE_DIR, and from the test fixtures.
Usage: fuzz/make-seeds.py CAPTURE_DIR"""
import os, struct, sys

here = os.path.dirname(os.path.abspath(__file__))
cap = sys.argv[1]
corpus = os.path.join(here, 'corpus')


def read(name):
    with open(os.path.join(cap, name), 'rb') as f:
        return f.read()


def put(target, name, data):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'seed-' + name), 'wb') as f:
        f.write(data)


# Settings file: AMF 3 values, the settings object itself first.
def s(text):
    b = text.encode()
    return bytes([len(b) << 1 | 1]) + b
amf = {
    'setting': bytes.fromhex('0A0B01') + s('smartWatchModelName') + b'\x06' + s('SMART_WATCH_SW2')
    + s('motionSensitivitySliderValue') + bytes.fromhex('040B') + s('motionLevelThreshold')
    + bytes.fromhex('048B5C') + s('unknownMember') + bytes.fromhex('0F0300') + struct.pack('>d', 1.5) + b'\x01',
    'string-reference': bytes.fromhex('0905010605616206000601 0601'.replace(' ', '')),
    'typed-object': bytes.fromhex('09050 10A13035003780401 0A010402'.replace(' ', '')),
    'sealed': bytes.fromhex('0A1B03500378040103790402 01'.replace(' ', '')),
    'date-ref': bytes.fromhex('09070108010000000000000000 0A0B01010A04'.replace(' ', '')),
    'vectors': bytes.fromhex('090B01' '0D050000000001FFFFFFFF' '0E0301FFFFFFFF' '0F03003FF8000000000000'
                             '10050003500401060361' '1103000603 6B0401'.replace(' ', '')),
    'weak-dictionary': bytes.fromhex('1103010A0B010103'),
    'xml-bytes': bytes.fromhex('0907010709 3C612F3E0B093C612F3E0C07010203'.replace(' ', '')),
    'array': bytes.fromhex('0903036B0603760104 01'.replace(' ', '')),
}
for name, data in amf.items():
    put('fuzz_amf3', name, data)

# SSDP answers: the simulator's, and variants a camera may send.
ssdp = read('ssdp-answer')
put('fuzz_ssdp', 'simulator', ssdp)
put('fuzz_ssdp', 'lowercase-lf', ssdp.replace(b'\r\n', b'\n').replace(b'LOCATION', b'location'))
put('fuzz_ssdp', 'notify', b'NOTIFY * HTTP/1.1\r\nLOCATION:http://10.0.0.1:64321/dd.xml\r\nNT: upnp:rootdevice\r\n\r\n')

# Device descriptions: the simulator's, the fixtures, a deep and a wide one.
put('fuzz_description', 'simulator', read('description.xml'))
fixtures = os.path.join(here, '..', 'tests', 'data', 'description')
for name in sorted(os.listdir(fixtures)):
    with open(os.path.join(fixtures, name), 'rb') as f:
        put('fuzz_description', 'fixture-' + name, f.read())
put('fuzz_description', 'deep', b'<?xml version="1.0"?><root>' + b'<a>' * 2000 + b'</a>' * 2000 + b'</root>')
put('fuzz_description', 'wide', b'<root xmlns="urn:schemas-upnp-org:device-1-0"><device>' + b'<x/>' * 5000
    + b'</device></root>')

# Live view stream: two bytes choose the piece sizes, then the simulator's stream.
stream = read('liveview-stream')
put('fuzz_liveview', 'simulator-small-pieces', b'\x07\x00' + stream[:20000])
put('fuzz_liveview', 'simulator-large-pieces', b'\xff\x03' + stream)


# The live view decoder: a control byte (SIMD level, cover, reuse, limits), the area's width
# and height (two bytes each), then the JPEG.
def frames(data):
    at = 0
    while at + 136 <= len(data):
        size = int.from_bytes(data[at + 12:at + 15], 'big')
        yield data[at + 136:at + 136 + size]
        at += 136 + size + data[at + 15]


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack('>H', len(body) + 2) + body


# A progressive JPEG whose only scans are DC first scans of every component (`sampling`:
# (h, v) per component), every DC difference 0, then `empty` scans that carry no data (the
# first one too when `empty`).
def dc_only(width, height, sampling, empty=0):
    comps = len(sampling)
    frame = struct.pack('>BHHB', 8, height, width, comps) + b''.join(
        bytes([i + 1, h << 4 | v, 0]) for i, (h, v) in enumerate(sampling))
    hmax, vmax = max(h for h, _ in sampling), max(v for _, v in sampling)
    mcus = -(-width // (8 * hmax)) * -(-height // (8 * vmax))
    bits = mcus * sum(h * v for h, v in sampling)  # one '0' code per block
    data = bytes(bits // 8) + (bytes([0xFF >> (bits % 8)]) if bits % 8 else b'')
    if empty:
        data = b''
    scan = segment(0xDA, bytes([comps]) + b''.join(bytes([i + 1, 0]) for i in range(comps)) + bytes([0, 0, 0]))
    return (b'\xFF\xD8' + segment(0xDB, b'\x00' + bytes([1] * 64)) + segment(0xC2, frame)
            + segment(0xC4, b'\x00' + bytes([1] + [0] * 15) + b'\x00') + scan + data
            + scan * empty + b'\xFF\xD9')


live = list(frames(stream))
for name, control, area, jpeg in [
        ('frame-full', 0x03, (0, 0), live[0]),
        ('frame-fit-planar-reuse', 0x0B, (64, 48), live[1 % len(live)]),
        ('frame-cover-sse2-shared', 0x15, (100, 30), live[2 % len(live)]),
        ('frame-plain-other-buffer', 0x18, (33, 77), live[0]),
        ('progressive-grey', 0x02, (8, 8), dc_only(64, 40, [(1, 1)])),
        ('progressive-420-postview', 0x23, (17, 9), dc_only(48, 32, [(2, 2), (1, 1), (1, 1)])),
        ('progressive-422-cover', 0x0E, (20, 20), dc_only(40, 24, [(2, 1), (1, 1), (1, 1)]))]:
    put('fuzz_liveviewjpeg', name, bytes([control]) + struct.pack('>HH', *area) + jpeg)
put('fuzz_liveviewjpeg', 'many-empty-scans', b'\x03\x00\x40\x00\x40' + dc_only(4096, 4096, [(1, 1)], 400))

# Watch messages.
for name, text in {
    'press': 'actionType=TOUCH_ACTION_PRESS&touchPointX=12&touchPointY=100&smartWatchModelName=SMART_WATCH_SW2',
    'swipe': 'actionType=SWIPE_DIRECTION_LEFT&smartWatchModelName=SMART_WATCH_MN2',
    'escaped': 'actionType=TOUCH%5FACTION%5FRELEASE&touchPointX=+7&smartWatchModelName=a+b%2Bc',
}.items():
    put('fuzz_watchmessage', name, text.encode())

# Desktop socket lines: a write-size byte, then lines.
action = 'com.velinhart.smartwatchsorvane.SEND_STRING'
put('fuzz_desktopsocket', 'lines', b'\x00' + (
    '{"action":"%s","extras":{"data":"actionType=TOUCH_ACTION_PRESS&touchPointX=3&touchPointY=4"}}\n'
    '{"action":"%s","extras":{"data":5}}\n{"action":"other"}\nnot json\n' % (action, action)).encode())
put('fuzz_desktopsocket', 'split-writes', b'\x01' + ('{"action":"%s","extras":{"data":"actionType=SWIPE_DIRECTION_UP"}}\n' % action).encode() * 3)

# Remote-API answers through the whole chain: a session as the simulator answers it.
def rec(method, body):
    return method.encode() + b'\n' + body
def session(*records):
    return b'\n---\n'.join(records)
init = [rec('getMethodTypes', read('getMethodTypes')), rec('getEvent', read('getEvent-snapshot-before')),
        rec('startRecMode', read('startRecMode'))]
put('fuzz_remoteapi', 'init-poll', session(*init, rec('getEvent', read('getEvent-poll')),
                                             rec('getEvent', read('getEvent-snapshot-after'))))
put('fuzz_remoteapi', 'pickers', session(
    *init, rec('getEvent', read('getEvent-poll')), b'@ev', b'@ev 2', rec('setExposureCompensation', read('setExposureCompensation')),
    b'@iso', b'@iso 3', rec('setIsoSpeedRate', read('setIsoSpeedRate')), b'@wb', b'@wb 1',
    rec('setWhiteBalance', read('setWhiteBalance')), b'@exposure', b'@exposure 0',
    rec('setExposureMode', read('setExposureMode')), rec('getEvent', read('getEvent-snapshot-after'))))
put('fuzz_remoteapi', 'shoot-zoom', session(
    *init, rec('getEvent', read('getEvent-poll')), b'@shoot', rec('setShootMode', read('setShootMode')),
    rec('actTakePicture', read('actTakePicture')), b'@zoomin 1', rec('actZoom', read('actZoom')), b'@zoomend',
    rec('actZoom', read('actZoom')), b'@volume 0', rec('actTakePicture', read('actTakePicture')),
    b'@parts', b'@resize 900', rec('getEvent', read('getEvent-snapshot-after'))))
put('fuzz_remoteapi', 'failures', session(
    rec('getMethodTypes 500', read('noSuchMethod')), b'!*', rec('*', b'not json'),
    *init, rec('getEvent', read('noSuchMethod')), b'@shoot', b'!setShootMode', b'@ev 1', rec('* 200 3', b'{"result":[0]}')))

# Compact sessions: short answers leave the fuzzer fewer bytes to get past before it
# reaches the values that size lists and labels.
import json
apis = ['getEvent', 'setShootMode', 'actTakePicture', 'actZoom', 'setExposureMode',
        'setExposureCompensation', 'setIsoSpeedRate', 'setWhiteBalance', 'getAvailableWhiteBalance']
def status(ev, iso, mode, wb, shoot='still', camera='IDLE'):
    slots = [None] * 36
    slots[0] = {'type': 'availableApiList', 'names': apis}
    slots[1] = {'type': 'cameraStatus', 'cameraStatus': camera}
    slots[2] = {'type': 'zoomInformation', 'zoomPosition': 30}
    slots[18] = {'type': 'exposureMode', 'currentExposureMode': mode,
                 'exposureModeCandidates': ['Program Auto', 'Aperture', 'Shutter']}
    slots[21] = {'type': 'shootMode', 'currentShootMode': shoot, 'shootModeCandidates': ['still', 'movie']}
    slots[25] = {'type': 'exposureCompensation', 'currentExposureCompensation': ev[0],
                 'maxExposureCompensation': ev[1], 'minExposureCompensation': ev[2],
                 'stepIndexOfExposureCompensation': ev[3]}
    slots[29] = {'type': 'isoSpeedRate', 'currentIsoSpeedRate': iso, 'isoSpeedRateCandidates': ['AUTO', '100', '400']}
    slots[33] = {'type': 'whiteBalance', 'currentWhiteBalanceMode': wb, 'currentColorTemperature': -1}
    return json.dumps({'result': slots, 'id': 1}, separators=(',', ':')).encode()
methods = json.dumps({'results': [[m, [], [], '1.0'] for m in apis], 'id': 1}, separators=(',', ':')).encode()
ok = b'{"result":[0],"id":1}'
put('fuzz_remoteapi', 'compact', session(
    rec('getMethodTypes', methods), rec('getEvent', status((0, 9, -9, 1), 'AUTO', 'Program Auto', 'Auto WB')),
    rec('getEvent', status((3, 15, -15, 2), '400', 'Aperture', 'Daylight')), b'@ev 4', rec('setExposureCompensation', ok),
    b'@wb', rec('getAvailableWhiteBalance', b'{"result":[{"whiteBalanceMode":"Daylight"},[{"whiteBalanceMode":"Auto WB","colorTemperatureRange":[]},'
                                                b'{"whiteBalanceMode":"Daylight","colorTemperatureRange":[]},{"whiteBalanceMode":"Color Temperature",'
                                                b'"colorTemperatureRange":[9900,2500,100]},{"whiteBalanceMode":"Shade","colorTemperatureRange":[]}]],"id":1}'),
    b'@wb 2', rec('setWhiteBalance', ok), b'@iso 1', rec('setIsoSpeedRate', ok),
    rec('getEvent', status((1, 3, -3, 1), '100', 'Shutter', 'Shade', 'movie', 'StillCapturing')), b'@shoot',
    rec('setShootMode', ok), rec('actTakePicture', b'{"result":[["http://127.0.0.1:9/p.jpg"]],"id":1}')))

# The modes that run series between answers: bracketing (type, shutter, the set call,
# the status reporting the value, the picture), interval (minimum and timed, with
# simulated time passing) and the motion detector (frames of chosen motion levels).
def statusEv(ev, camera='IDLE', shoot='still'):
    return status((ev, 9, -9, 1), '100', 'Program Auto', 'Auto WB', shoot, camera)
first = [rec('getMethodTypes', methods), rec('getEvent', statusEv(0))]
put('fuzz_remoteapi', 'bracketing', session(
    *first, b'@bktype 0', b'@bkshoot', rec('setExposureCompensation', ok),
    rec('getEvent', statusEv(-1)), rec('actTakePicture', ok), rec('setExposureCompensation', ok),
    rec('getEvent', statusEv(0, 'StillCapturing')), rec('getEvent', statusEv(0)), rec('actTakePicture', ok),
    rec('setExposureCompensation', ok), rec('getEvent', statusEv(1)), rec('actTakePicture', ok),
    rec('setExposureCompensation', ok), b'@bktype 3', b'@bkshoot', rec('setIsoSpeedRate', ok), b'@bkshoot'))
put('fuzz_remoteapi', 'interval', session(
    *first, b'@ivtime 0', b'@ivshoot', rec('actTakePicture', ok), rec('getEvent', statusEv(0, 'StillCapturing')),
    rec('getEvent', statusEv(0)), rec('actTakePicture', ok), b'@ivshoot', b'@ivtime 2', b'@ivshoot',
    rec('actTakePicture', ok), b'+2500', rec('actTakePicture 500', b'{"error":[1,"x"]}'), b'+4000',
    rec('actTakePicture', ok), rec('getEvent', statusEv(0, shoot='movie')), b'+3000', rec('setShootMode', ok),
    rec('actTakePicture', ok), b'@ivshoot'))
put('fuzz_remoteapi', 'motion', session(
    rec('getMethodTypes', methods), rec('getEvent', statusEv(0, shoot='movie')), b'@mdshoot', b'@mdframe 0',
    b'@mdframe 6000', rec('setShootMode 500', b'{"error":[1,"x"]}'), b'+150', rec('setShootMode', ok),
    rec('actTakePicture', ok), rec('getEvent', statusEv(0)), b'@mdframe 9000', b'@mdframe 0', b'+8000',
    b'@mdframe 7000', rec('actTakePicture', ok), b'@mdshoot'))

# The long poll answered with its HTTP head written out (chunked), for where the poll has
# a connection of its own.
poll = read('getEvent-poll')
put('fuzz_remoteapi', 'raw-poll', session(
    *init, b'getEvent raw 7\n' + b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n'
    + b'%x\r\n' % len(poll) + poll + b'\r\n0\r\n\r\n'))
