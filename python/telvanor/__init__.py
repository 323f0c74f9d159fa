"""TELVANOR from Python: canals run from a script or a notebook, results and frames as numpy arrays.

A canal is ``STOCK/NAME.CAN`` of a working directory (``telvanor --init DIR`` prepares one).
``run`` makes one batch run of it in this process, as ``telvanor --run NAME`` does, and gives its
status, results, screens and the frame at the end; ``load`` describes a canal as the canal editor
shows it; ``sweep`` runs a parameter sweep in worker processes, as ``telvanor --sweep`` does.

The simulation has one state: runs in this process go one at a time. A thread that calls ``run``
or ``load`` while another thread's call is under way waits for it (without holding the
interpreter's lock); each call starts from the state a new process has, so its results do not
depend on the calls before it.
"""

import csv
import math
import os
import shutil
import subprocess
import tempfile
import warnings

import numpy as np

from . import _core
from ._location import PROGRAM_CANDIDATES, SHARE_DIRS

__all__ = ["run", "load", "sweep", "program", "Run", "Frame", "Screen", "Canal", "Position", "TelvanorError"]

_core.set_share_dirs([d for d in SHARE_DIRS if os.path.isdir(d)])

# The statuses of a batch run (as the telvanor program's exit statuses).
STATUS_OK = 0
STATUS_ERROR = 1
STATUS_REFUSED = 2
STATUS_STOPPED = 4


class TelvanorError(ValueError):
    """A request the program refuses before any run (a bad parameter, a position not in the canal)."""


class Frame:
    """The frame: N complex samples with the steps and units of the run.

    ``samples`` is a numpy complex128 array (real part A, imaginary part B); ``domain`` is "T" for
    time samples, "F" for a spectrum; ``dT`` (seconds) and ``dF`` (hertz) are the sampling and
    frequency steps; ``time_unit`` and ``freq_unit`` the display units ("ns", "MHz"), ``Ut`` and
    ``Uf`` their sizes in seconds and hertz. ``numpy.asarray(frame)`` gives the samples.
    """

    def __init__(self, samples, domain, dT, dF, time_unit, freq_unit, Ut, Uf):
        self.samples = samples
        self.domain = domain
        self.dT = dT
        self.dF = dF
        self.time_unit = time_unit
        self.freq_unit = freq_unit
        self.Ut = Ut
        self.Uf = Uf

    def __len__(self):
        return len(self.samples)

    def __array__(self, dtype=None, copy=None):
        return self.samples if dtype is None else self.samples.astype(dtype)

    def axis(self):
        """The abscissa of each sample in seconds (time domain) or hertz (spectrum, 0 at bin 0)."""
        step = self.dT if self.domain == "T" else self.dF
        return np.arange(len(self.samples)) * step

    def __repr__(self):
        return "Frame(N=%d, domain=%r, dT=%g s, dF=%g Hz)" % (len(self.samples), self.domain, self.dT, self.dF)


class Screen:
    """One batch screen: its heading ("--- Position 5: Coherent demodulation ---") and its text."""

    def __init__(self, heading, text):
        self.heading = heading
        self.text = text

    def __repr__(self):
        return "Screen(%r)" % self.heading

    def __str__(self):
        return self.heading + "\n" + self.text


class Run:
    """What one run gave.

    ``status``: 0 a clean run, 1 an error (``error`` says which) or a plot not written, 4 a module
    stopped the run with a message; ``messages``: what the program wrote on standard error;
    ``results``: one dict per published result with the keys of the ``--results`` CSV columns
    (pass, position, module, result, name, value; value a float, None for a text);
    ``screens``: the batch screens (``Screen``); ``frame``: the frame at the end (``Frame``).
    """

    def __init__(self, raw):
        self.status = raw["status"]
        self.error = raw["error"]
        self.messages = raw["messages"]
        self.results = raw["results"]
        self.screens = _screens(raw["screens"])
        self.frame = Frame(raw["frame"], raw["domain"], raw["dT"], raw["dF"], raw["time_unit"], raw["freq_unit"],
                           raw["Ut"], raw["Uf"])

    def result(self, position, number, passage=1):
        """The value of result ``number`` of canal position ``position`` (of pass ``passage``), None when not published."""
        for r in self.results:
            if r["position"] == position and r["result"] == number and r["pass"] == passage:
                return r["value"]
        return None

    def __repr__(self):
        return "Run(status=%d, %d results, %d screens, %r)" % (self.status, len(self.results), len(self.screens),
                                                               self.frame)


class Position:
    """A canal position: ``position`` (1..), ``module`` (its title), ``parameters`` as (label, value)
    pairs as screen #3 shows them, and ``units`` (one per parameter, "" when none)."""

    def __init__(self, raw):
        self.position = raw["position"]
        self.module = raw["module"]
        self.parameters = [tuple(p) for p in raw["parameters"]]
        self.units = list(raw["units"])

    def __repr__(self):
        return "Position(%d, %r, %r)" % (self.position, self.module, self.parameters)


class Canal:
    """A canal as the canal editor shows it: ``title``, ``comment`` (its lines), ``n`` (the N it is
    read with) and ``positions`` (``Position``)."""

    def __init__(self, raw):
        self.title = raw["title"]
        self.comment = list(raw["comment"])
        self.n = raw["n"]
        self.positions = [Position(p) for p in raw["positions"]]
        self.messages = raw["messages"]

    def __repr__(self):
        return "Canal(%r, %d positions)" % (self.title, len(self.positions))


def _screens(text):
    """The batch output cut into screens at its heading lines (each screen's text as written)."""
    screens = []
    for line in text.splitlines(keepends=True):
        bare = line.rstrip("\n")
        if bare.startswith("--- ") and bare.endswith(" ---"):
            screens.append(Screen(bare, ""))
        elif screens:
            screens[-1].text += line
    return screens


def _assignment(key, value):
    position, parameter = key
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return "%d,%d=%s" % (int(position), int(parameter), value)


def _refuse(name, raw_messages):
    text = raw_messages.strip() or "canal %s refused" % name
    if "cannot be read" in text or "not found" in text:
        raise FileNotFoundError(text)
    raise TelvanorError(text)


def run(name, set=None, workdir=".", png_dir=None):
    """Runs ``STOCK/NAME.CAN`` of ``workdir`` in this process, as ``telvanor --run NAME`` does.

    ``set``: a dict ``{(position, parameter): value}`` applied to the canal once it is read, as
    ``--set P,K=VALUE`` does (the file is left as it is). No plot file is written unless
    ``png_dir`` names a folder (relative to the current directory), where the plots go as
    ``--png-dir`` writes them. Returns a ``Run``. A run that fails raises nothing: its ``status``
    and ``messages`` say what happened. A missing canal raises FileNotFoundError, a request that
    does not fit the canal ``TelvanorError``, both with the program's message.

    Runs go one at a time: a second thread calling ``run`` waits until the first is done.
    """
    changes = [_assignment(k, v) for k, v in (set or {}).items()]
    png = os.path.abspath(png_dir) if png_dir else ""
    raw = _core.run(str(name), changes, os.fspath(workdir), png)
    if raw["status"] == STATUS_REFUSED:
        _refuse(name, raw["messages"])
    return Run(raw)


def load(name, workdir="."):
    """The canal ``STOCK/NAME.CAN`` of ``workdir`` as a ``Canal``: its title, comment page and
    positions, each with its module and its parameters as (label, value) pairs as screen #3 shows
    them. Raises FileNotFoundError with the program's message when it cannot be read. Goes one at
    a time with ``run``."""
    try:
        return Canal(_core.load(str(name), os.fspath(workdir)))
    except ValueError as e:
        raise FileNotFoundError(str(e)) from None


def program():
    """The telvanor program the sweeps' workers run: the build's or the installed one beside this
    module, else the one on PATH. Raises FileNotFoundError when there is none."""
    for candidate in PROGRAM_CANDIDATES:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    found = shutil.which("telvanor")
    if found:
        return found
    raise FileNotFoundError("the telvanor program is not beside the module nor on PATH")


def _values_text(values):
    if isinstance(values, str):
        return values
    return ",".join(str(int(v)) if isinstance(v, float) and v.is_integer() else str(v) for v in values)


def _cell(text):
    if text == "":
        return None
    try:
        return float(text)
    except ValueError:
        return text


def sweep(name, vary, results, jobs=None, workdir=".", as_array=False):
    """Runs a sweep of ``STOCK/NAME.CAN`` of ``workdir`` as ``telvanor --sweep`` does.

    ``vary``: a dict ``{(position, parameter): values}``, the first key outermost (one key, or two
    for a grid); values a list (numbers or texts such as "YES") or a text "FROM:TO:STEP" (the
    values a Loop over that range takes). ``results``: a list of ``(position, result)``.
    ``jobs``: worker processes (default: one per processor this process may use).
    Returns the table's rows as a list of dicts keyed by the table's header ("Run", then
    "P,K module: label" per swept parameter and "P,R module: result name" per result); numbers as
    floats, texts as texts, a result a run did not give as None. With ``as_array=True`` returns
    ``(rows, array)``, the array a numpy structured array with the same fields (NaN for a missing
    number). A request the program refuses raises ``TelvanorError`` with its message; runs that
    fail are named in a warning and keep their row with empty results.

    The workers are processes of the telvanor program (``program()``), not of this interpreter.
    """
    args = [program(), "--sweep", str(name)]
    for key, values in vary.items():
        position, parameter = key
        args += ["--vary", "%d,%d=%s" % (int(position), int(parameter), _values_text(values))]
    for position, number in results:
        args += ["--result", "%d,%d" % (int(position), int(number))]
    if jobs is not None:
        args += ["--jobs", str(int(jobs))]
    with tempfile.TemporaryDirectory(prefix="telvanor-sweep-") as scratch:
        table = os.path.join(scratch, "table.csv")
        args += ["--out", table]
        done = subprocess.run(args, cwd=os.fspath(workdir), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
        if done.returncode == STATUS_REFUSED or not os.path.exists(table):
            raise TelvanorError(done.stderr.strip() or "the sweep ended with status %d" % done.returncode)
        if done.returncode != 0:
            warnings.warn(done.stderr.strip() or "the sweep ended with status %d" % done.returncode)
        with open(table, newline="", encoding="utf-8") as f:
            reader = csv.reader(f)
            header = next(reader)
            rows = [dict(zip(header, (_cell(c) for c in record))) for record in reader]
    if not as_array:
        return rows
    return rows, _structured(header, rows)


def _structured(header, rows):
    dtype = []
    for column in header:
        values = [r[column] for r in rows]
        if all(v is None or isinstance(v, float) for v in values):
            dtype.append((column, "f8"))
        else:
            dtype.append((column, object))
    array = np.zeros(len(rows), dtype=dtype)
    for i, r in enumerate(rows):
        for column, kind in dtype:
            v = r[column]
            array[column][i] = (math.nan if v is None else v) if kind == "f8" else v
    return array
