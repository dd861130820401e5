#!/usr/bin/env python3
"""Captures the simulator's answers that the seed corpora are made from, one file per
call, into OUT_DIR. Runs the simulator itself, so it must run in an isolated namespace:
    scripts/netns.sh -- python3 fuzz/capture-answers.py build/sim/sorvane-camsim OUT_DIR
then: python3 fuzz/make-seeds.py OUT_DIR"""
import json, os, re, socket, subprocess, sys, time, urllib.request

with open('/proc/net/dev') as f:
    interfaces = [line.split(':')[0].strip() for line in f.readlines()[2:]]
if interfaces != ['lo']:
    sys.exit('capture-answers.py: run it inside scripts/netns.sh')
simulator, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
sim = subprocess.Popen([simulator, '--address', '127.0.0.1', '--port', '8080', '--fps', '5',
                        '--size', '160x120'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    time.sleep(1.5)

    def save(name, data):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton('127.0.0.1'))
    s.bind(('127.0.0.1', 0))
    s.settimeout(3)
    s.sendto(b'M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: "ssdp:discover"\r\n'
             b'MX: 1\r\nST: urn:schemas-sony-com:service:ScalarWebAPI:1\r\n\r\n',
             ('239.255.255.250', 1900))
    answer, _ = s.recvfrom(65536)
    save('ssdp-answer', answer)
    location = re.search(rb'LOCATION: *(\S+)', answer).group(1).decode()
    description = urllib.request.urlopen(location, timeout=5).read()
    save('description.xml', description)
    endpoint = re.search(rb'ActionList_URL>([^<]+)<', description).group(1).decode() + '/camera'

    def call(method, params=(), name=None, timeout=10):
        body = json.dumps({'method': method, 'params': list(params), 'id': 1, 'version': '1.0'})
        try:
            data = urllib.request.urlopen(urllib.request.Request(endpoint, data=body.encode()),
                                          timeout=timeout).read()
        except urllib.error.HTTPError as e:
            data = e.read()
        save(name or method, data)
        return data

    call('getMethodTypes', ['1.0'])
    call('getEvent', [False], 'getEvent-snapshot-before')
    call('startRecMode')
    call('getEvent', [False], 'getEvent-snapshot')
    call('setExposureMode', ['Program Auto'])
    call('setExposureCompensation', [2])
    call('getEvent', [True], 'getEvent-poll', timeout=5)
    call('setIsoSpeedRate', ['400'])
    call('setWhiteBalance', ['Daylight', False, -1])
    call('setShootMode', ['still'])
    call('actTakePicture')
    call('actZoom', ['in', 'start'])
    call('getEvent', [False], 'getEvent-snapshot-after')
    call('noSuchMethod')
    stream_url = json.loads(call('startLiveview'))['result'][0]
    reply = urllib.request.urlopen(stream_url, timeout=5)
    stream, start = b'', time.time()
    while len(stream) < 60000 and time.time() - start < 4:
        stream += reply.read1(65536)
    save('liveview-stream', stream)
    call('stopLiveview')
finally:
    sim.terminate()
    sim.wait()
