Square root raised cosine taps: roll-off 50 %, 21 taps, Nss = 2
Taps of the Transversal filter (source "file", file name DUMMY).
Line 26 holds the number of taps, odd: 1 + 2 M; then the taps follow, one
per line, from the earliest to the latest, the central one in the middle.
The filter normalises its response to a DC gain of 1, so only the ratios
of the taps matter; with quantized taps the central one is the dynamic.

These are the 21 taps of the default "rolloff" filter: the impulse
response of a raised cosine of Nyquist bandwidth 1/T, roll-off 50 %, 50 %
of the Nyquist response (square root), sampled at T/2 and divided by its
value at t = 0. "file" on this table gives the same filter as "rolloff"
with M = 10, Nss = 2, R = 50 %, P = 50 %.

Values may be written one per line or several per line separated by
commas or blanks; E or D exponents are accepted.










21
-0.0005187152034247366
0.005940223660754954
-0.010957445070609521
0.010832707097535952
0.002648584517001197
-0.014578371242579893
0.03926834174712827
-0.06741782046666792
-0.09351120327204401
0.5112806103136273
1.0
0.5112806103136273
-0.09351120327204401
-0.06741782046666792
0.03926834174712827
-0.014578371242579893
0.002648584517001197
0.010832707097535952
-0.010957445070609521
0.005940223660754954
-0.0005187152034247366
