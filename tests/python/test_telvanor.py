"""The Python module against the program: the same canals run by telvanor.run and by the telvanor
program itself (--run, --results, --set, --sweep) give the same results, frames and tables."""

import csv
import os
import shutil
import struct
import subprocess
import threading

import numpy as np
import pytest

import telvanor

BINARY = os.environ["TELVANOR_BINARY"]
SOURCE = os.environ["TELVANOR_SOURCE_DIR"]
BUILD_SHARE = os.environ["TELVANOR_BUILD_SHARE"]


def prepare(directory):
    """A working directory as the README's run command prepares it."""
    shutil.copytree(os.path.join(SOURCE, "share"), directory, dirs_exist_ok=True)
    shutil.copy(os.path.join(BUILD_SHARE, "CONTENTS"), directory)
    return str(directory)


@pytest.fixture
def workdir(tmp_path):
    return prepare(tmp_path / "work")


@pytest.fixture
def otherdir(tmp_path):
    return prepare(tmp_path / "other")


def program(directory, *args):
    return subprocess.run([BINARY, *args], cwd=directory, stdin=subprocess.DEVNULL, capture_output=True, text=True)


def results_csv(directory, name, *more):
    done = program(directory, "--run", name, "--results", "r.csv", *more)
    with open(os.path.join(directory, "r.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    return done, [
        {"pass": int(r["Pass"]), "position": int(r["Position"]), "module": r["Module"], "result": int(r["Result"]),
         "name": r["Name"], "value": float(r["Value"])}
        for r in rows
    ]


@pytest.mark.parametrize("name", ["QPSK", "QAM16", "DQPSK", "SIGLOOP"])
def test_run_gives_the_results_file_of_the_program(workdir, otherdir, name):
    mine = telvanor.run(name, workdir=workdir)
    done, theirs = results_csv(otherdir, name)
    assert mine.status == done.returncode
    assert mine.results == theirs
    assert len(theirs) > 0
    # the screens are the program's standard output, screen by screen
    assert "".join(str(s) for s in mine.screens) == done.stdout
    assert mine.messages == done.stderr


def test_set_gives_what_the_option_set_gives(workdir, otherdir):
    mine = telvanor.run("QAM16", set={(3, 1): 12, (3, 3): "NO"}, workdir=workdir)
    _, theirs = results_csv(otherdir, "QAM16", "--set", "3,1=12", "--set", "3,3=NO")
    assert mine.results == theirs
    plain = telvanor.run("QAM16", workdir=workdir)
    assert plain.results != mine.results  # the values set change the run


def read_signal_file(path):
    """A signal file: 256 bytes of comment, the domain, N (int16), Ut, Uf, dT, dF, 8 reserved bytes,
    then N pairs of doubles (little-endian)."""
    with open(path, "rb") as f:
        data = f.read()
    domain = data[256:257].decode("ascii")
    (n,) = struct.unpack_from("<h", data, 257)
    ut, uf, dt, df = struct.unpack_from("<4d", data, 259)
    samples = np.frombuffer(data, dtype="<f8", count=2 * n, offset=299)
    return domain, dt, df, samples[0::2] + 1j * samples[1::2]


def canal_ending_with_stock(directory):
    """QPSK's first four positions (up to the receive filter), then a Stock module that writes the frame."""
    with open(os.path.join(directory, "STOCK", "QPSK.CAN"), "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    head = lines[:26]  # title, comment page, N
    body, at = [], 27
    for _ in range(4):
        count = int(lines[at + 1])
        body += lines[at:at + 2 + count]
        at += 2 + count
    body += ['"Stock"', "3", '"WRITE"', '"AFTERRX"', '"the frame after the receive filter"']
    text = "\r\n".join(head + ["5"] + body) + "\r\n"
    with open(os.path.join(directory, "STOCK", "RXFRAME.CAN"), "wb") as f:
        f.write(text.encode("cp437"))


def test_frame_is_what_module_stock_writes_at_the_end(workdir):
    canal_ending_with_stock(workdir)
    r = telvanor.run("RXFRAME", workdir=workdir)
    assert r.status == 0, r.messages
    written = [f for f in os.listdir(workdir) if f.upper() == "AFTERRX.SIG"]
    assert written, os.listdir(workdir)
    domain, dt, df, samples = read_signal_file(os.path.join(workdir, written[0]))
    assert r.frame.domain == domain
    assert r.frame.dT == dt and r.frame.dF == df
    assert r.frame.samples.dtype == np.complex128
    assert len(r.frame) == 256
    assert np.array_equal(np.asarray(r.frame), samples)
    assert r.frame.time_unit == "ns" and r.frame.freq_unit == "MHz"


def test_sweep_gives_the_table_of_the_program(workdir, otherdir):
    rows, array = telvanor.sweep("QAM16", {(3, 1): "10:14:2", (3, 3): ["YES", "NO"]}, [(5, 5), (5, 7)], jobs=2,
                                 workdir=workdir, as_array=True)
    done = program(otherdir, "--sweep", "QAM16", "--vary", "3,1=10:14:2", "--vary", "3,3=YES,NO", "--result", "5,5",
                   "--result", "5,7", "--out", "t.csv", "--jobs", "3")
    assert done.returncode == 0, done.stderr
    with open(os.path.join(otherdir, "t.csv"), newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        header = next(reader)
        table = list(reader)
    assert len(rows) == len(table) == 6
    for row, record in zip(rows, table):
        assert list(row) == header
        for column, text in zip(header, record):
            value = row[column]
            assert (float(text) == value) if isinstance(value, float) else (text == value)
    assert array.dtype.names == tuple(header)
    assert array[header[-1]].dtype == np.float64
    assert list(array[header[1]]) == [10, 10, 12, 12, 14, 14]


def test_refusals_raise_with_the_programs_message(workdir):
    with pytest.raises(FileNotFoundError, match="NOSUCH"):
        telvanor.run("NOSUCH", workdir=workdir)
    with pytest.raises(telvanor.TelvanorError, match="position"):
        telvanor.run("QPSK", set={(9, 1): 3}, workdir=workdir)
    with pytest.raises(FileNotFoundError):
        telvanor.load("NOSUCH", workdir=workdir)
    with pytest.raises(ValueError):
        telvanor.run("QPSK", workdir=os.path.join(workdir, "no-such-folder"))
    with pytest.raises(telvanor.TelvanorError):
        telvanor.sweep("QPSK", {(9, 1): [1, 2]}, [(5, 5)], workdir=workdir)
    # a run that fails raises nothing: its status says it
    r = telvanor.run("QPSK", set={(5, 1): "0"}, workdir=workdir)
    assert r.status in (0, 1, 4)
    assert os.getcwd() != workdir


def module_definitions(directory):
    """Labels of each module's parameters from the MODULE.TXT the program writes."""
    program(directory, "0")
    with open(os.path.join(directory, "STOCK", "MODULE.TXT"), "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    labels, at = {}, 0
    while at + 1 < len(lines) and lines[at]:
        title, count = lines[at], int(lines[at + 1].split()[0])
        labels[title] = [lines[at + 2 + k].strip().split("\u2502")[0].rstrip() for k in range(count)]
        at += 2 + count
    return labels


def test_load_labels_the_parameters_as_screen_3(workdir, otherdir):
    canal = telvanor.load("QPSK", workdir=workdir)
    with open(os.path.join(workdir, "STOCK", "QPSK.CAN"), "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    assert canal.title == lines[0]
    assert canal.comment == [l for l in lines[1:25]][: len(canal.comment)]
    assert [p.module for p in canal.positions] == [
        "Digital modulator", "Raised cosine filter", "Gaussian noise", "Raised cosine filter", "Coherent demodulation"
    ]
    labels = module_definitions(otherdir)
    for p in canal.positions:
        shown = [label for label, _ in p.parameters]
        assert shown == labels.get(p.module, labels.get("*" + p.module)), p.module
    assert canal.positions[2].parameters[0][1] == "20"  # the C/N stored in the canal


def test_two_threads_get_what_each_gets_alone(workdir):
    alone = {name: telvanor.run(name, workdir=workdir).results for name in ("QPSK", "QAM16")}
    got = {}

    def one(name):
        got[name] = [telvanor.run(name, workdir=workdir).results for _ in range(3)]

    threads = [threading.Thread(target=one, args=(name,)) for name in ("QPSK", "QAM16")]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for name in ("QPSK", "QAM16"):
        assert got[name] == [alone[name]] * 3


def test_plot_files_only_when_asked(workdir, tmp_path):
    telvanor.run("QPSKEYE", workdir=workdir)
    assert not os.path.exists(os.path.join(workdir, "plots"))
    plots = tmp_path / "plots"
    r = telvanor.run("QPSKEYE", workdir=workdir, png_dir=str(plots))
    assert r.status == 0
    assert any(f.endswith(".png") for f in os.listdir(plots))
