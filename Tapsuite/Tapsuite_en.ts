<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Tapsuite::CTapsuiteManageFrame</name>
    <message>
        <source>CTapsuiteManageFrame</source>
        <translation>Holographic Material Management</translation>
    </message>
</context>
</TS>
