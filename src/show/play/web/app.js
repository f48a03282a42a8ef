// The play page in a browser: keeps a WebSocket to the program, shows the state it pushes and
// sends the commands of the buttons (API version 1). The token comes in the page's address; the
// page takes it out of the address bar at once (so it is not kept in the history or shown over a
// shoulder) and hands it over in its first message. Without a token it only follows.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  let token = params.get('token') || '';
  if (params.has('token')) {
    params.delete('token');
    const rest = params.toString();
    history.replaceState(null, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
  }
  const el = (id) => document.getElementById(id);
  const state = {
    playing: 0, loaded: null, sequence: '', elapsed: 0, duration: 0, remaining: 0,
    playlist: [], options: {}, devices: []
  };
  let rights = 'read';
  let socket = null;
  let retry = 1000;
  let nextId = 1;
  let elapsedAt = performance.now(); // when state.elapsed was received
  let heardAt = performance.now();   // when the program last sent anything

  function send(command) {
    if (socket && socket.readyState === WebSocket.OPEN) {
      command.id = nextId++;
      socket.send(JSON.stringify(command));
    }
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
    el('remaining').textContent = Math.max(state.duration - elapsed, 0).toFixed(1);
    el('progress').max = Math.max(state.duration, 1);
    el('progress').value = Math.min(elapsed, Math.max(state.duration, 1));
  }

  function renderPlaylist() {
    const list = el('playlist');
    list.replaceChildren();
    const control = rights === 'control';
    state.playlist.forEach((entry, index) => {
      const position = index + 1;
      const item = document.createElement('li');
      const loaded = state.loaded === position;
      item.className = loaded ? 'loaded' : '';
      if (loaded)
        item.setAttribute('aria-current', 'true');
      const number = document.createElement('span');
      number.textContent = String(position);
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = entry.name;
      const length = document.createElement('span');
      length.className = 'length';
      length.textContent = entry.duration + ' s';
      const load = document.createElement('button');
      load.type = 'button';
      load.textContent = 'Load';
      load.setAttribute('aria-label', 'Load ' + entry.name);
      load.disabled = !control || state.playing === 1;
      load.addEventListener('click', () => send({ cmd: 'load', entry: position }));
      item.append(number, label, length, load);
      list.append(item);
    });
  }

  function renderDevices() {
    const body = el('devices');
    body.replaceChildren();
    for (const device of state.devices) {
      const row = document.createElement('tr');
      // A device that dropped out of the sequence that plays says so until it has rejoined it.
      const link = device.lost ? 'lost'
                               : device.connected ? (device.ready ? 'ready' : 'connected') : 'not connected';
      const up = device.connected && device.ready && !device.lost;
      for (const [text, cls] of [[String(device.slot), ''], [device.name, ''], [device.family, ''],
                                 [link, 'link ' + (up ? 'up' : 'down')]]) {
        const cell = document.createElement('td');
        cell.textContent = text;
        if (cls)
          cell.className = cls;
        row.append(cell);
      }
      body.append(row);
    }
  }

  function renderOptions() {
    const names = [['autoLoad', 'Auto load'], ['autoPlay', 'Auto Play'], ['repeat', 'Repeat']];
    el('options').textContent = names.filter(([key]) => state.options[key]).map(([, text]) => text)
      .join(', ') || 'none';
  }

  function render(changed) {
    const control = rights === 'control';
    const stateText = state.playing ? 'playing' : 'stopped';
    el('state').textContent = stateText;
    el('state').className = 'state ' + stateText;
    el('sequence').textContent = state.loaded === null ? 'No Sequence Loaded' : state.sequence;
    el('go').disabled = !control || state.playing === 1 || state.playlist.length === 0;
    el('play').disabled = !control || state.loaded === null || state.playing === 1;
    el('stop').disabled = rights === 'read' || state.playing !== 1;
    el('access').textContent = control ? 'Control'
      : rights === 'stop' ? 'Stop only'
        : 'Read-only: open the address with the token to run the show';
    if (changed.playlist || changed.loaded || changed.playing || changed.rights)
      renderPlaylist();
    if (changed.devices)
      renderDevices();
    if (changed.options)
      renderOptions();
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
    heardAt = performance.now();
    if (message.type === 'refused') {
      showMessage('Refused: ' + message.message);
      if (message.error === 'wrong-token' || message.error === 'too-many-wrong-tokens')
        token = ''; // follow the show at least
      return;
    }
    if (message.type === 'reply') {
      if (!message.ok) {
        showMessage('Refused: ' + message.message);
        if (message.error === 'not-allowed' && token !== '' && rights === 'read')
          token = ''; // the token was refused: reconnect without it
      }
      return;
    }
    if (message.type !== 'state')
      return; // hello, heartbeat
    const changed = {};
    if ('rights' in message) {
      rights = message.rights;
      changed.rights = changed.playlist = changed.devices = changed.options = true;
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
    socket = new WebSocket(scheme + location.host + '/ws');
    socket.addEventListener('open', () => {
      el('banner').hidden = true;
      retry = 1000;
      heardAt = performance.now();
      send(token ? { cmd: 'hello', token: token } : { cmd: 'hello' });
    });
    socket.addEventListener('message', (event) => receive(event.data));
    socket.addEventListener('close', () => {
      socket = null;
      rights = 'read';
      el('banner').hidden = false;
      render({ rights: true });
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 8000);
    });
  }

  // The program sends something at least every 5 s: a link silent for much longer is dead,
  // even when the browser has not noticed yet.
  setInterval(() => {
    if (socket && socket.readyState === WebSocket.OPEN && performance.now() - heardAt > 12000)
      socket.close();
  }, 2000);

  el('go').addEventListener('click', () => send({ cmd: 'go' }));
  el('play').addEventListener('click', () => send({ cmd: 'play' }));
  el('stop').addEventListener('click', () => send({ cmd: 'stop' }));
  setInterval(() => { if (state.playing) renderClock(); }, 100);
  render({});
  connect();
})();
