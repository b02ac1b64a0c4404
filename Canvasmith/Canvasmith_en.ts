<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>NumberOfPeopleEnterewqKPZmRh</source>
        <translation>Number of people inside</translation>
    </message>
    <message>
        <source>RemainingNumberOfAccOOXjnpgm</source>
        <translation>Remaining places</translation>
    </message>
</context>
</TS>
