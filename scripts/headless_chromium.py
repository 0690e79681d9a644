"""Headless Chromium driven through the DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by a NUL byte on file
descriptors 3 and 4), with the standard library alone; for the browser test
of the web page and the bench. Every request the page makes and every
Content-Security-Policy violation is recorded."""
import base64
import fcntl
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--remote-debugging-pipe']

# Runs in the page before its own script: CSP violations are counted there.
WATCH = ("window.__violations = [];"
         "document.addEventListener('securitypolicyviolation', function (e) {"
         " window.__violations.push(e.violatedDirective + ' ' + e.blockedURI); });")


def executable():
    return shutil.which('chromium') or shutil.which('chromium-browser') or '/usr/bin/chromium'


class Chromium:
    def __init__(self, width=1000, height=900, timeout=60):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix='plovan-chromium.')
        to_chromium, self._out = os.pipe()
        self._in, from_chromium = os.pipe()

        def onto_3_and_4():
            a = fcntl.fcntl(to_chromium, fcntl.F_DUPFD, 10)
            b = fcntl.fcntl(from_chromium, fcntl.F_DUPFD, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [executable()] + FLAGS + ['--user-data-dir=' + self.profile, '--window-size=%d,%d' % (width, height)]
        if os.geteuid() == 0:
            args.append('--no-sandbox')
        self.proc = subprocess.Popen(args + ['about:blank'], pass_fds=(3, 4), preexec_fn=onto_3_and_4,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chromium)
        os.close(from_chromium)
        self._replies = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        self._next = 0
        self.requests = []
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        self.session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        for domain in ('Page', 'Runtime', 'Network'):
            self.call(domain + '.enable', session=True)
        self.call('Page.addScriptToEvaluateOnNewDocument', {'source': WATCH}, session=True)

    def _read(self):
        buffer = b''
        while True:
            chunk = os.read(self._in, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b'\0' in buffer:
                message, buffer = buffer.split(b'\0', 1)
                m = json.loads(message)
                if 'id' in m:
                    with self._lock:
                        self._replies[m['id']] = m
                        self._lock.notify_all()
                else:
                    if m.get('method') == 'Network.requestWillBeSent':
                        self.requests.append(m['params']['request']['url'])
                    self._events.put(m)

    def call(self, method, params=None, session=False):
        with self._lock:
            self._next += 1
            n = self._next
        message = {'id': n, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = self.session
        os.write(self._out, json.dumps(message).encode() + b'\0')
        deadline = time.monotonic() + self.timeout
        with self._lock:
            while n not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(method)
                self._lock.wait(left)
            reply = self._replies.pop(n)
        if 'error' in reply:
            raise RuntimeError('%s: %s' % (method, reply['error']))
        return reply.get('result', {})

    def wait_for(self, method):
        deadline = time.monotonic() + self.timeout
        while True:
            m = self._events.get(timeout=max(0.1, deadline - time.monotonic()))
            if m.get('method') == method:
                return m['params']

    def open(self, url):
        """Loads |url| afresh (a new document even when only its fragment
        differs from the one shown) and waits for its load event."""
        for address in ('about:blank', url):
            while not self._events.empty():
                self._events.get_nowait()
            self.call('Page.navigate', {'url': address}, session=True)
            self.wait_for('Page.loadEventFired')

    def evaluate(self, expression):
        r = self.call('Runtime.evaluate', {'expression': expression, 'returnByValue': True, 'awaitPromise': True},
                      session=True)
        if 'exceptionDetails' in r:
            raise RuntimeError('%s: %s' % (expression, r['exceptionDetails']))
        return r['result'].get('value')

    def type_text(self, text):
        self.call('Input.insertText', {'text': text}, session=True)

    def click(self, selector):
        """A real mouse click at the middle of the element |selector| names."""
        box = self.evaluate('(function(){var r=document.querySelector(%s).getBoundingClientRect();'
                            'return [r.left + r.width / 2, r.top + r.height / 2];})()' % json.dumps(selector))
        for kind in ('mousePressed', 'mouseReleased'):
            self.call('Input.dispatchMouseEvent', {'type': kind, 'x': box[0], 'y': box[1], 'button': 'left',
                                                   'clickCount': 1}, session=True)

    def screen(self, width, height, mobile=False, media=''):
        self.call('Emulation.setDeviceMetricsOverride', {'width': width, 'height': height, 'deviceScaleFactor': 1,
                                                         'mobile': mobile}, session=True)
        self.call('Emulation.setEmulatedMedia', {'media': media}, session=True)

    def screenshot(self, path):
        data = self.call('Page.captureScreenshot', {'format': 'png'}, session=True)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def pdf(self, path):
        data = self.call('Page.printToPDF', {}, session=True)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call('Browser.close')
        except Exception:  # noqa: BLE001 - it may be gone already
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._out)
        shutil.rmtree(self.profile, ignore_errors=True)
