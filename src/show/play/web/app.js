// The play page in a browser: keeps a WebSocket to the program, shows the state it pushes and
// sends the commands of the buttons. Without the token in the page's address it only follows.
'use strict';

(function () {
  const token = new URLSearchParams(location.search).get('token') || '';
  const el = (id) => document.getElementById(id);
  const state = { playing: 0, loaded: null, sequence: '', elapsed: 0, duration: 0, playlist: [], devices: [] };
  let control = false;
  let socket = null;
  let useToken = token !== '';
  let retry = 1000;
  let elapsedAt = performance.now(); // when state.elapsed was received

  function send(command) {
    if (socket && socket.readyState === WebSocket.OPEN)
      socket.send(JSON.stringify(command));
  }

  let messageTimer = 0;
  function showMessage(text) {
    const box = el('message');
    box.textContent = text;
    box.hidden = false;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => { box.hidden = true; }, 6000);
  }

  function elapsedNow() {
    if (!state.playing)
      return state.elapsed;
    const seconds = state.elapsed + (performance.now() - elapsedAt) / 1000;
    return state.duration > 0 ? Math.min(seconds, state.duration) : seconds;
  }

  function renderClock() {
    const elapsed = elapsedNow();
    el('elapsed').textContent = elapsed.toFixed(1);
    el('duration').textContent = String(state.duration);
    el('progress').max = Math.max(state.duration, 1);
    el('progress').value = Math.min(elapsed, Math.max(state.duration, 1));
  }

  function renderPlaylist() {
    const list = el('playlist');
    list.replaceChildren();
    state.playlist.forEach((name, index) => {
      const entry = index + 1;
      const item = document.createElement('li');
      const loaded = state.loaded === entry;
      item.className = loaded ? 'loaded' : '';
      if (loaded)
        item.setAttribute('aria-current', 'true');
      const number = document.createElement('span');
      number.textContent = String(entry);
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const load = document.createElement('button');
      load.type = 'button';
      load.textContent = 'Load';
      load.setAttribute('aria-label', 'Load ' + name);
      load.disabled = !control || state.playing === 1;
      load.addEventListener('click', () => send({ cmd: 'load', entry: entry }));
      item.append(number, label, load);
      list.append(item);
    });
  }

  function renderDevices() {
    const body = el('devices');
    body.replaceChildren();
    for (const device of state.devices) {
      const row = document.createElement('tr');
      const link = device.connected ? (device.ready ? 'ready' : 'connected') : 'not connected';
      for (const [text, cls] of [[String(device.slot), ''], [device.name, ''], [device.family, ''],
                                 [link, 'link ' + (device.connected && device.ready ? 'up' : 'down')]]) {
        const cell = document.createElement('td');
        cell.textContent = text;
        if (cls)
          cell.className = cls;
        row.append(cell);
      }
      body.append(row);
    }
  }

  function render(changed) {
    const stateText = state.playing ? 'playing' : 'stopped';
    el('state').textContent = stateText;
    el('state').className = 'state ' + stateText;
    el('sequence').textContent = state.loaded === null ? 'No Sequence Loaded' : state.sequence;
    el('play').disabled = !control || state.loaded === null || state.playing === 1;
    el('stop').disabled = !control || state.playing !== 1;
    el('access').textContent = control ? 'Control' : 'Read-only: open the address with the token to run the show';
    if (changed.playlist || changed.loaded || changed.playing || changed.control)
      renderPlaylist();
    if (changed.devices)
      renderDevices();
    renderClock();
  }

  function receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (typeof message !== 'object' || message === null)
      return;
    if ('error' in message) {
      showMessage('Refused: ' + message.error);
      if (message.error === 'wrong token' || message.error === 'too many wrong tokens')
        useToken = false; // follow the show at least
      return;
    }
    const changed = {};
    if ('control' in message) {
      control = message.control === true;
      changed.control = changed.playlist = changed.devices = true;
    }
    for (const key of Object.keys(state)) {
      if (key in message) {
        state[key] = message[key];
        changed[key] = true;
      }
    }
    if ('elapsed' in message || 'playing' in message)
      elapsedAt = performance.now();
    render(changed);
    document.body.dataset.state = 'received';
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const query = useToken ? '?token=' + encodeURIComponent(token) : '';
    socket = new WebSocket(scheme + location.host + '/ws' + query);
    socket.addEventListener('open', () => {
      el('banner').hidden = true;
      retry = 1000;
    });
    socket.addEventListener('message', (event) => receive(event.data));
    socket.addEventListener('close', () => {
      socket = null;
      control = false;
      el('banner').hidden = false;
      render({ control: true });
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 8000);
    });
  }

  el('play').addEventListener('click', () => send({ cmd: 'play' }));
  el('stop').addEventListener('click', () => send({ cmd: 'stop' }));
  setInterval(() => { if (state.playing) renderClock(); }, 100);
  render({});
  connect();
})();
